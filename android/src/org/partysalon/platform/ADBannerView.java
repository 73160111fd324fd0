package org.partysalon.platform;

/**
 * Banner news for the game library. The library binds this method when it loads; it must be
 * called on the engine's main thread.
 */
public final class ADBannerView {
    private ADBannerView() {}

    /** A banner has loaded. */
    public static native void onBannerSuccess();
}
