/*
 * Checks each call of the game against a table of names and signatures, then answers it at once or
 * changes the state of the banner, the card, the video or the notice. update() runs the timers of
 * that state down and delivers the answers owed from earlier calls. Code that covers or uncovers
 * the screen notes coversScreen() first and passes it to coverChangedFrom() afterwards, so the
 * background and foreground hooks run only on a real change, even when a card and a video overlap.
 */
#include "desktop/DesktopPlatform.h"

#include "game/services/SDKManager.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

using namespace partysalon;

namespace desktop {

namespace {

// JNI descriptors: the argument types stand in the parentheses and the return type after them, V
// for void.
constexpr const char* VOID_CALL = "()V";
constexpr const char* STRING_CALL = "()Ljava/lang/String;";
constexpr const char* STRING_ARGUMENT_CALL = "(Ljava/lang/String;)V";

struct Method {
    const char* name;
    const char* signature;
    bool returnsString;
};

// The bridge's whole surface, as the phone's platform layer declares it.
constexpr Method METHODS[] = {
    {"showBanner", VOID_CALL, false},
    {"hideBanner", VOID_CALL, false},
    {"getBannerHeight", STRING_CALL, true},
    {"showChartBoostInterstitial", VOID_CALL, false},
    {"showAdmobInterstitial", VOID_CALL, false},
    {"addRewardVideo", VOID_CALL, false},
    {"showRewardVideo", VOID_CALL, false},
    {"showCommon", VOID_CALL, false},
    {"onCommon", VOID_CALL, false},
    {"getLanguage", STRING_CALL, true},
    {"getCountry", STRING_CALL, true},
    {"onOpenOther", STRING_ARGUMENT_CALL, false},
    {"onYinSiZhengCe", VOID_CALL, false},
    {"getSDPictures", STRING_CALL, true},
    {"savePrintScreen", VOID_CALL, false},
    {"sendEmailPrintScreen", VOID_CALL, false},
};

// What takes the child out of the game: a store or web page (the bar's common page among them),
// the privacy page, the e-mail share.
constexpr const char* WAYS_OUT[] = {"onCommon", "onOpenOther", "onYinSiZhengCe", "sendEmailPrintScreen", "showCommon"};

constexpr float PHONE_BANNER_POINTS = 50;
constexpr float PHONE_SCREEN_POINTS_ACROSS = 360;
// The close button of a video: a square in the top-right corner, in parts of the screen width.
constexpr float CLOSE_BUTTON_SIZE = 0.12f;
constexpr float CLOSE_BUTTON_MARGIN = 0.04f;

// Name, signature and kind of return must all match, so a string method called through
// callStaticVoid() is not found. The result points into the constant table and stays valid.
const Method* findMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                         bool wantsString) {
    if (classPath != SDKManager::AD_VIEW_CLASS) return nullptr;
    for (const Method& method : METHODS)
        if (name == method.name && signature == method.signature && method.returnsString == wantsString) return &method;
    return nullptr;
}

// Counts only the strings before the closing parenthesis: "(Ljava/lang/String;)V" gives 1, while
// "()Ljava/lang/String;" gives 0 because its string is the return type.
size_t stringArguments(const std::string& signature) {
    size_t count = 0;
    for (size_t at = signature.find("Ljava/lang/String;"); at != std::string::npos && at < signature.find(')');
         at = signature.find("Ljava/lang/String;", at + 1))
        ++count;
    return count;
}

// Counts a timer down by dt; true on the step that reaches zero.
bool runDown(float& left, float dt) {
    // Zero means the timer is off, so a finished timer does not fire again: 0.01 s left with a dt
    // of 0.02 returns true once, then false until the timer is set anew.
    if (left <= 0) return false;
    left -= dt;
    return left <= 0;
}

} // namespace

DesktopPlatform::DesktopPlatform(Config config, Hooks hooks) : _config(std::move(config)), _hooks(std::move(hooks)) {
    // A phone's banner starts loading when the app starts.
    if (_config.automatic) _bannerTimer = BANNER_LOAD_SECONDS;
}

engine::CallResult DesktopPlatform::callStaticVoid(const std::string& classPath, const std::string& method,
                                                   const std::string& signature, const std::vector<std::string>& args) {
    if (!findMethod(classPath, method, signature, false)) return {engine::CallStatus::NoSuchMethod, ""};
    // voidMethod() relies on this count: onOpenOther reads args.front() without looking.
    if (stringArguments(signature) != args.size()) return {engine::CallStatus::Failed, ""};
    return voidMethod(method, args);
}

engine::CallResult DesktopPlatform::callStaticString(const std::string& classPath, const std::string& method,
                                                     const std::string& signature,
                                                     const std::vector<std::string>& args) {
    if (!findMethod(classPath, method, signature, true)) return {engine::CallStatus::NoSuchMethod, ""};
    if (!args.empty()) return {engine::CallStatus::Failed, ""};
    if (method == "getBannerHeight") return {engine::CallStatus::Ok, std::to_string(bannerHeight())};
    if (method == "getLanguage") return {engine::CallStatus::Ok, _config.locale.language};
    if (method == "getCountry") return {engine::CallStatus::Ok, _config.locale.country};
    // Only getSDPictures is left of the table's string methods. Another one added to the table
    // needs its own branch above, or it would answer with a picture path.
    return {engine::CallStatus::Ok, newPicturePath()};
}

engine::CallResult DesktopPlatform::voidMethod(const std::string& method, const std::vector<std::string>& args) {
    for (const char* wayOut : WAYS_OUT)
        if (method == wayOut) ++_waysOut;
    if (method == "showBanner") {
        _bannerWanted = true;
    } else if (method == "hideBanner") {
        // Only the wish is dropped; a loaded banner stays loaded and shows again at the next
        // showBanner.
        _bannerWanted = false;
    } else if (method == "showChartBoostInterstitial") {
        showInterstitial(1);
    } else if (method == "showAdmobInterstitial") {
        showInterstitial(2);
    } else if (method == "addRewardVideo") {
        // A request while a video is loading or playing changes nothing. One that finds a video
        // already loaded is answered at the next update.
        if (_video == VideoState::NONE) {
            _video = VideoState::LOADING;
            // A timer of 0 never fires in runDown(), so without automatic play the state stays
            // LOADING until videoLoaded() is called.
            _videoTimer = _config.automatic ? VIDEO_LOAD_SECONDS : 0;
        } else if (_video == VideoState::LOADED) {
            _owesVideoSuccess = true;
        }
    } else if (method == "showRewardVideo") {
        showVideo();
    } else if (method == "showCommon") {
        showNotice("Common page");
    } else if (method == "onCommon") {
        showNotice("Store page");
    } else if (method == "onOpenOther") {
        showNotice("Opening " + args.front());
    } else if (method == "onYinSiZhengCe") {
        showNotice("Privacy policy");
    } else if (method == "savePrintScreen") {
        showNotice("Saved to the pictures: " + _lastPicture);
    } else if (method == "sendEmailPrintScreen") {
        showNotice("Sending by e-mail: " + _lastPicture);
    }
    return {engine::CallStatus::Ok, ""};
}

// The list of methods is not looked at; only the two callback classes are accepted.
bool DesktopPlatform::registerNatives(const std::string& classPath, const std::vector<engine::NativeMethod>&) {
    return classPath == SDKManager::REWARD_VIDEO_VIEW_CLASS || classPath == SDKManager::BANNER_VIEW_CLASS;
}

void DesktopPlatform::update(float dt) {
    if (runDown(_bannerTimer, dt)) bannerLoaded();
    if (_video == VideoState::LOADING && runDown(_videoTimer, dt)) videoLoaded();
    if (_video == VideoState::PLAYING) {
        // Stops at 0. Without automatic play the video then stays PLAYING until videoWatched() or
        // videoClosed() ends it.
        _videoLeft = std::max(0.0f, _videoLeft - dt);
        if (_videoLeft <= 0 && _config.automatic) videoWatched();
    }
    if (_interstitial != 0 && runDown(_interstitialLeft, dt)) {
        // Read before the card goes: if a video is playing under it the screen stays covered, and
        // the game must not come to the foreground yet.
        const bool wasCovered = coversScreen();
        _interstitial = 0;
        coverChangedFrom(wasCovered);
    }
    if (runDown(_noticeLeft, dt)) _notice.clear();

    // Each flag is cleared before its callback, so that a request the game makes inside the
    // callback can set it again without being lost. Success goes first; a close that becomes owed
    // during it is still delivered in this same update.
    if (_owesVideoSuccess) {
        _owesVideoSuccess = false;
        ADRewardVideoView_onRewardVideoSuccess();
    }
    if (_owesVideoClose) {
        _owesVideoClose = false;
        ADRewardVideoView_onRewardVideoClose();
    }
}

void DesktopPlatform::bannerLoaded() {
    // When called by hand, this stops the pending timer from reporting the banner a second time.
    _bannerTimer = 0;
    _banner = BannerState::LOADED;
    ADBannerView_onBannerSuccess();
}

void DesktopPlatform::videoLoaded() {
    if (_video == VideoState::PLAYING) {
        // update() loads only in the LOADING state, so this case comes from a direct call. The
        // playing video keeps its state, and endVideo() turns the flag into LOADED.
        _nextVideoReady = true;
    } else {
        _video = VideoState::LOADED;
        _videoTimer = 0;
    }
    ADRewardVideoView_onRewardVideoSuccess();
}

void DesktopPlatform::videoWatched() { endVideo(true); }

void DesktopPlatform::videoClosed() { endVideo(false); }

bool DesktopPlatform::coversScreen() const { return _interstitial != 0 || _video == VideoState::PLAYING; }

void DesktopPlatform::click(const engine::Vec2& point) {
    // The card takes the click wherever it lands, even over a playing video, which needs a click
    // of its own.
    if (_interstitial != 0) {
        const bool wasCovered = coversScreen();
        _interstitial = 0;
        _interstitialLeft = 0;
        coverChangedFrom(wasCovered);
        return;
    }
    if (_video == VideoState::PLAYING && videoCloseButton().containsPoint(point)) videoClosed();
}

int DesktopPlatform::bannerHeight() const {
    // A screen 1080 wide gives 50 * 1080 / 360 = 150.
    return int(std::lround(PHONE_BANNER_POINTS * _config.screen.width / PHONE_SCREEN_POINTS_ACROSS));
}

// Both margins come from the width, and y grows upwards. On 1080 x 1920 the size is 129.6 and the
// margin 43.2, which puts the lower left corner at (907.2, 1747.2).
engine::Rect DesktopPlatform::videoCloseButton() const {
    const float size = _config.screen.width * CLOSE_BUTTON_SIZE;
    const float margin = _config.screen.width * CLOSE_BUTTON_MARGIN;
    return {_config.screen.width - margin - size, _config.screen.height - margin - size, size, size};
}

// The first free "picture-N.png" in the pictures folder, so no screenshot overwrites another.
std::string DesktopPlatform::newPicturePath() {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report failure here instead of throwing into the
    // game's call.
    std::error_code error;
    const fs::path folder(_config.picturesDir);
    // The result of create_directories is dropped on purpose, as it is false for a folder that
    // already exists; is_directory alone decides.
    if (_config.picturesDir.empty() || (fs::create_directories(folder, error), !fs::is_directory(folder, error))) {
        engine::diagnostic("desktop platform: no pictures folder at \"%s\"", _config.picturesDir.c_str());
        return "";
    }
    // Gaps are filled: with picture-1 and picture-3 present the answer is picture-2. The name is
    // not reserved, so until a file is written there the next call returns it again.
    for (int n = 1;; ++n) {
        const fs::path candidate = folder / ("picture-" + std::to_string(n) + ".png");
        if (!fs::exists(candidate, error)) {
            _lastPicture = candidate.string();
            return _lastPicture;
        }
    }
}

// A second card replaces the first and starts the full time again; the screen was already covered,
// so no hook runs.
void DesktopPlatform::showInterstitial(int kind) {
    const bool wasCovered = coversScreen();
    _interstitial = kind;
    _interstitialLeft = INTERSTITIAL_SECONDS;
    coverChangedFrom(wasCovered);
}

// Without a loaded video there is nothing to watch: the game is told at once that the video
// closed, so the music it paused for the ad comes back.
void DesktopPlatform::showVideo() {
    if (_video != VideoState::LOADED) {
        _owesVideoClose = true;
        return;
    }
    const bool wasCovered = coversScreen();
    _video = VideoState::PLAYING;
    _videoLeft = VIDEO_SECONDS;
    coverChangedFrom(wasCovered);
}

// The ad closes and the game comes back to the foreground before it hears how the video ended.
void DesktopPlatform::endVideo(bool watched) {
    if (_video == VideoState::PLAYING) {
        const bool wasCovered = coversScreen();
        // A video that became ready during play can be shown at once; otherwise the game has to
        // ask for a new one.
        _video = _nextVideoReady ? VideoState::LOADED : VideoState::NONE;
        _nextVideoReady = false;
        _videoLeft = 0;
        coverChangedFrom(wasCovered);
    }
    // Outside the state check, so the game is told even when nothing was playing.
    if (watched)
        ADRewardVideoView_onRewardVideoCloseComplete();
    else
        ADRewardVideoView_onRewardVideoClose();
}

void DesktopPlatform::showNotice(const std::string& text) {
    _notice = text;
    _noticeLeft = NOTICE_SECONDS;
}

void DesktopPlatform::coverChangedFrom(bool wasCovered) {
    const bool covered = coversScreen();
    // Either hook may be left empty, hence the test before each call.
    if (covered && !wasCovered && _hooks.enterBackground) _hooks.enterBackground();
    if (!covered && wasCovered && _hooks.enterForeground) _hooks.enterForeground();
}

} // namespace desktop
