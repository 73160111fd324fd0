package org.partysalon.platform;

/**
 * Rewarded-video news for the game library. The library binds these methods when it loads;
 * they must be called on the engine's main thread.
 */
public final class ADRewardVideoView {
    private ADRewardVideoView() {}

    /** The video was closed before its end: no reward. */
    public static native void onRewardVideoClose();

    /** The video was watched to its end. */
    public static native void onRewardVideoCloseComplete();

    /** A video has loaded and can be shown. */
    public static native void onRewardVideoSuccess();
}
