package org.partysalon.platform;

import java.io.File;
import java.util.Locale;

/**
 * The static methods the game library calls through its native bridge, with the signatures it
 * looks them up by. This build has no advertising network behind them: no banner, interstitial
 * or rewarded video ever loads, so the calls that would show one do nothing.
 */
public final class ADView {
    private ADView() {}

    public static void showBanner() {}

    public static void hideBanner() {}

    /** The banner's height in points, as decimal text; no banner takes no room. */
    public static String getBannerHeight() {
        return "0";
    }

    public static void showChartBoostInterstitial() {}

    public static void showAdmobInterstitial() {}

    public static void addRewardVideo() {}

    public static void showRewardVideo() {}

    public static void showCommon() {}

    public static void onCommon() {}

    public static String getLanguage() {
        return Locale.getDefault().getLanguage();
    }

    public static String getCountry() {
        return Locale.getDefault().getCountry();
    }

    public static void onOpenOther(String url) {}

    public static void onYinSiZhengCe() {}

    /** Where the next screenshot is written. */
    // A fresh name at every call: the game creates the picture exclusively and asks again when
    // the name is taken, so one fixed name would keep only the first photo.
    private static int picturesNamed = 0;

    public static synchronized String getSDPictures() {
        String name = "partysalon_photo_" + System.currentTimeMillis() + "_" + (picturesNamed++) + ".png";
        return new File(System.getProperty("java.io.tmpdir"), name).getPath();
    }

    public static void savePrintScreen() {}

    public static void sendEmailPrintScreen() {}
}
