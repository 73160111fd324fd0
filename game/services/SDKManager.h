// The one door to the app's platform layer: ads (banner, interstitials, rewarded videos), store
// and web pages, device language and country, screenshots. Outgoing calls are static methods of
// the platform's ADView class; its four native callbacks come back in through the functions below.
#pragma once

#include <string>

namespace partysalon {

class SDKManager {
public:
    // Where the rewarded video's events go: to the video locks, which sit above this bridge
    // and are handed over when the game is wired (GameSingletons). Unwired, no video is ready.
    struct RewardVideoEvents {
        void (*videoStarted)() = nullptr;
        void (*videoClosed)(bool rewarded) = nullptr;
        bool (*videoReady)() = nullptr;
        void (*videoLoaded)() = nullptr;
    };
    static void setRewardVideoEvents(const RewardVideoEvents& events);

    static SDKManager* getInstance();
    // Made at launch and ended with the game's other singletons, by GameSingletons alone.
    static void destroyInstance();

    virtual bool getBannerVisible() const { return _bannerVisible; }
    virtual void setBannerVisible(bool value) { _bannerVisible = value; }
    virtual bool getBannerSuccess() const { return _bannerSuccess; }
    virtual void setBannerSuccess(bool value) { _bannerSuccess = value; }

    void showBanner();
    void hideBanner();
    // Points above the bottom of the window that the banner strip takes.
    int getBannerHeight();
    void changeBanner();
    void onBannerSuccess();

    // Interstitials, spaced by the ad-interval gate whichever network is asked.
    void showCBInterstial();
    void showAmobInterstial();

    void addRewardVideo();
    void showRewardVideo();
    bool isRewardVideoLoader();
    void onRewardVideoClose(bool complete);
    void onRewardVideoSuccess();

    void showCommon();
    void onCommon();
    // "" when the platform has no answer.
    std::string getLanguage();
    std::string getCountry();
    void onOpenOther(std::string url);
    void onYinSiZhengCe();

    // The screenshot calls: a writable file path ("" when there is none), then the gallery or
    // the e-mail share of the file written there.
    std::string getSDPictures();
    void savePrintScreen();
    void sendEmailPrintScreen();

    // Binds the native methods of the platform's callback classes to the entry points below;
    // false when the platform does not declare them.
    bool registerNatives();

    static constexpr const char* AD_VIEW_CLASS = "org/partysalon/platform/ADView";
    static constexpr const char* REWARD_VIDEO_VIEW_CLASS = "org/partysalon/platform/ADRewardVideoView";
    static constexpr const char* BANNER_VIEW_CLASS = "org/partysalon/platform/ADBannerView";

protected:
    SDKManager() = default;
    virtual ~SDKManager() = default;

private:
    void callPlatform(const char* method, const char* signature);
    std::string askPlatform(const char* method);
    // Logs the request, asks the gate and shows the interstitial only when it allows one.
    void showInterstitial(const char* logTag, const char* method);

    bool _bannerVisible = false;
    bool _bannerSuccess = false;
};

// The platform layer's native callbacks; they must be called on the engine's main thread. The
// JNI binding calls them for the Java classes' native methods; other platform layers call them
// directly.
void ADRewardVideoView_onRewardVideoClose();
void ADRewardVideoView_onRewardVideoCloseComplete();
void ADRewardVideoView_onRewardVideoSuccess();
void ADBannerView_onBannerSuccess();

} // namespace partysalon
