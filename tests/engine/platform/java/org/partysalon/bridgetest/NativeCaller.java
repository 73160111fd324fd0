package org.partysalon.bridgetest;

/** A Java method that calls back into native code bound by the test. */
public final class NativeCaller {
    private NativeCaller() {}

    static native void deliver(String text);

    public static void relay(String text) {
        deliver("relayed " + text);
    }
}
