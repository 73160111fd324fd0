package org.partysalon.bridgetest;

import java.util.ArrayList;
import java.util.List;

/** Static methods that keep what native code passed them, for the bridge's tests to read back. */
public final class Recorder {
    private static final List<String> received = new ArrayList<>();

    private Recorder() {}

    public static void record(String text) {
        received.add(text);
    }

    public static void recordPair(String first, String second) {
        received.add(first + "+" + second);
    }

    /** Everything recorded since the last clear, one entry per line. */
    public static String received() {
        return String.join("\n", received);
    }

    public static void clear() {
        received.clear();
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static String failWithText() {
        throw new UnsupportedOperationException("no text today");
    }
}
