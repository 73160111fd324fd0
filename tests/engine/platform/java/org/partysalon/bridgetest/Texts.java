package org.partysalon.bridgetest;

/** String results derived from string arguments, as the JVM sees them. */
public final class Texts {
    private Texts() {}

    public static String join(String first, String second) {
        return first + "|" + second;
    }

    public static String greeting() {
        return "hello";
    }

    public static String nothing() {
        return null;
    }

    /** The code points of the text in lower-case hex, separated by spaces. */
    public static String codePoints(String text) {
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(c -> {
            if (out.length() > 0) out.append(' ');
            out.append(Integer.toHexString(c));
        });
        return out.toString();
    }

    /** The text made of the code points given in hex, separated by spaces. */
    public static String fromCodePoints(String hex) {
        StringBuilder out = new StringBuilder();
        for (String part : hex.trim().split(" +")) {
            if (!part.isEmpty()) out.appendCodePoint(Integer.parseInt(part, 16));
        }
        return out.toString();
    }

    /** A lone high surrogate, which no UTF-8 text can hold. */
    public static String brokenSurrogate() {
        return "a\uD83Db";
    }
}
