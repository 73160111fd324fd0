// The platform layer of the desktop, in place of the phone's: it answers the game's calls to
// the ADView bridge by method name and plays the ad networks' part. A banner loads after a
// moment and shows as a strip; an interstitial is a full-screen card for 2 s or until a click;
// a rewarded video loads, plays with a countdown and is watched to the end or closed early.
// Full-screen ads send the game to the background while they show, as on a phone. Answers come
// back through the game's native entry points, always from update() or from the event methods,
// never from inside a call of the game.
#pragma once

#include "desktop/DeviceLocale.h"

#include "engine/math/Rect.h"
#include "engine/platform/PlatformBridge.h"

#include <functional>
#include <string>

namespace desktop {

class DesktopPlatform : public engine::PlatformBridge {
public:
    static constexpr float BANNER_LOAD_SECONDS = 1.0f;
    static constexpr float VIDEO_LOAD_SECONDS = 1.5f;
    static constexpr float VIDEO_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 2.0f;
    static constexpr float NOTICE_SECONDS = 2.5f;

    struct Config {
        engine::Size screen{1080, 1920};
        DeviceLocale locale{DeviceLocale::FALLBACK_LANGUAGE, DeviceLocale::FALLBACK_COUNTRY};
        // Screenshots are written here (made when first needed).
        std::string picturesDir;
        // Off for scripted play: the banner and videos then load, and a playing video ends,
        // only when bannerLoaded(), videoLoaded(), videoWatched() or videoClosed() say so.
        bool automatic = true;
    };

    // The application delegate's background and foreground hooks.
    struct Hooks {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    enum class BannerState { LOADING, LOADED };
    enum class VideoState { NONE, LOADING, LOADED, PLAYING };

    DesktopPlatform(Config config, Hooks hooks);

    engine::CallResult callStaticVoid(const std::string& classPath, const std::string& method,
                                      const std::string& signature, const std::vector<std::string>& args = {}) override;
    engine::CallResult callStaticString(const std::string& classPath, const std::string& method,
                                        const std::string& signature,
                                        const std::vector<std::string>& args = {}) override;
    // The entry points are plain functions bound at link time; registering the callback classes
    // only confirms that they are there.
    bool registerNatives(const std::string& classPath, const std::vector<engine::NativeMethod>& methods) override;

    // The host's clock, in seconds. It runs while the game is in the background too.
    void update(float dt);

    // What the ad networks report, by hand or from the timers.
    void bannerLoaded();
    void videoLoaded();
    // The playing video ends, watched to the end or closed early; the game hears of it even
    // when no video was playing, so a script can drive its callbacks directly.
    void videoWatched();
    void videoClosed();

    // While a full-screen ad covers the screen, clicks go to it and not to the game: any click
    // closes the card, a click on the close button closes the video early.
    bool coversScreen() const;
    void click(const engine::Vec2& point);

    BannerState bannerState() const { return _banner; }
    // Loaded and wanted by the game.
    bool bannerShown() const { return _banner == BannerState::LOADED && _bannerWanted; }
    // Points; a phone banner is 50 of the 360 density-independent points across a portrait screen.
    int bannerHeight() const;
    // 0 while none shows, else the kind: 1 for the first network, 2 for the second.
    int interstitial() const { return _interstitial; }
    VideoState videoState() const { return _video; }
    float videoSecondsLeft() const { return _videoLeft; }
    engine::Rect videoCloseButton() const;
    // The page a call asked for (privacy policy, store, ...), shown for a moment; "" when none.
    const std::string& notice() const { return _notice; }
    // The calls so far that took the child out of the game (a store or web page, the privacy
    // page, the e-mail share).
    int waysOut() const { return _waysOut; }
    const DeviceLocale& locale() const { return _config.locale; }
    const engine::Size& screen() const { return _config.screen; }

private:
    engine::CallResult voidMethod(const std::string& method, const std::vector<std::string>& args);
    std::string newPicturePath();
    void showInterstitial(int kind);
    void showVideo();
    void endVideo(bool watched);
    void showNotice(const std::string& text);
    // Runs the delegate's hooks when the screen becomes covered or uncovered.
    void coverChangedFrom(bool wasCovered);

    Config _config;
    Hooks _hooks;
    int _waysOut = 0;

    BannerState _banner = BannerState::LOADING;
    bool _bannerWanted = false;
    float _bannerTimer = 0;

    int _interstitial = 0;
    float _interstitialLeft = 0;

    VideoState _video = VideoState::NONE;
    float _videoTimer = 0;
    float _videoLeft = 0;
    // A video that loaded while another played is ready once that one ends.
    bool _nextVideoReady = false;
    // Answers owed to calls of the game, delivered at the next update.
    bool _owesVideoSuccess = false;
    bool _owesVideoClose = false;

    std::string _notice;
    float _noticeLeft = 0;
    std::string _lastPicture;
};

} // namespace desktop
