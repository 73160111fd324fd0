#include "game/services/SDKManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/base/Log.h"
#include "engine/platform/PlatformBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/stage/ADIntervalLayer.h"
#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"

#include <cstdlib>

namespace partysalon {

namespace {

constexpr const char* VOID_CALL = "()V";
constexpr const char* STRING_CALL = "()Ljava/lang/String;";
constexpr const char* STRING_ARGUMENT_CALL = "(Ljava/lang/String;)V";

// Room kept above the banner itself, also the whole strip when no banner height is known.
constexpr int BANNER_MARGIN = 15;
// No real banner takes more of a portrait screen; a larger answer is taken for garbage.
constexpr double MAX_BANNER_SHARE_OF_HEIGHT = 0.25;

const char* const BANNER_STRIP_NODES[] = {"banner_bg", "__ads"};

std::shared_ptr<engine::PlatformBridge> platform() { return engine::PlatformBridge::current(); }

void setBannerStripVisible(bool visible) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    for (const char* name : BANNER_STRIP_NODES)
        if (engine::Node* node = scene->getChildByName(name)) node->setVisible(visible);
}

// The platform answers in decimal text, read up to the first character that is not a digit.
// An answer that is not a height a banner can have (negative, or beyond a quarter of the
// window) counts as no height at all, so the layout never leaves the screen whatever the
// platform says.
long bannerHeightFromText(const std::string& text) {
    const long height = std::strtol(text.c_str(), nullptr, 10);
    const double limit = engine::Director::getInstance()->getWinSize().height * MAX_BANNER_SHARE_OF_HEIGHT;
    if (height < 0 || double(height) > limit) return 0;
    return height;
}

} // namespace

namespace {
SDKManager* instance = nullptr;
} // namespace

SDKManager* SDKManager::getInstance() {
    if (!instance) {
        engine::singletonMade("SDKManager");
        instance = new SDKManager();
    }
    return instance;
}

void SDKManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void SDKManager::callPlatform(const char* method, const char* signature) {
    platform()->callStaticVoid(AD_VIEW_CLASS, method, signature);
}

std::string SDKManager::askPlatform(const char* method) {
    const engine::CallResult result = platform()->callStaticString(AD_VIEW_CLASS, method, STRING_CALL);
    return result.ok() ? result.value : std::string();
}

void SDKManager::showBanner() {
    setBannerVisible(true);
    if (getBannerSuccess()) changeBanner();
    callPlatform("showBanner", VOID_CALL);
}

void SDKManager::hideBanner() {
    setBannerVisible(false);
    setBannerStripVisible(false);
    MainLayer::getInstance()->setPositionY(0);
    callPlatform("hideBanner", VOID_CALL);
}

int SDKManager::getBannerHeight() { return int(bannerHeightFromText(askPlatform("getBannerHeight"))) + BANNER_MARGIN; }

void SDKManager::changeBanner() {
    setBannerStripVisible(true);
    MainLayer::getInstance()->setPositionY(float(getBannerHeight()));
}

// The strip is laid out the first time the banner is both wanted and loaded, in either order.
void SDKManager::onBannerSuccess() {
    if (getBannerSuccess()) return;
    setBannerSuccess(true);
    if (getBannerVisible()) changeBanner();
}

void SDKManager::showCBInterstial() { showInterstitial("ads_test 1", "showChartBoostInterstitial"); }

void SDKManager::showAmobInterstial() { showInterstitial("ads_test 2", "showAdmobInterstitial"); }

void SDKManager::showInterstitial(const char* logTag, const char* method) {
    engine::log("%s", logTag);
    ADIntervalLayer* gate = ADIntervalLayer::getInstance();
    if (!gate->getCanShowAD()) {
        engine::log("%s_no", logTag);
        return;
    }
    gate->reset_interval();
    callPlatform(method, VOID_CALL);
}

namespace {
SDKManager::RewardVideoEvents videoEvents;
} // namespace

void SDKManager::setRewardVideoEvents(const RewardVideoEvents& events) { videoEvents = events; }

void SDKManager::addRewardVideo() { callPlatform("addRewardVideo", VOID_CALL); }

void SDKManager::showRewardVideo() {
    SoundManager::getInstance()->stopBgSoundAD();
    if (videoEvents.videoStarted) videoEvents.videoStarted();
    callPlatform("showRewardVideo", VOID_CALL);
}

bool SDKManager::isRewardVideoLoader() { return videoEvents.videoReady && videoEvents.videoReady(); }

void SDKManager::onRewardVideoClose(bool complete) {
    SoundManager::getInstance()->playBgSoundAD();
    if (videoEvents.videoClosed) videoEvents.videoClosed(complete);
}

void SDKManager::onRewardVideoSuccess() {
    if (videoEvents.videoLoaded) videoEvents.videoLoaded();
}

void SDKManager::showCommon() { callPlatform("showCommon", VOID_CALL); }

void SDKManager::onCommon() { callPlatform("onCommon", VOID_CALL); }

std::string SDKManager::getLanguage() { return askPlatform("getLanguage"); }

std::string SDKManager::getCountry() { return askPlatform("getCountry"); }

void SDKManager::onOpenOther(std::string url) {
    platform()->callStaticVoid(AD_VIEW_CLASS, "onOpenOther", STRING_ARGUMENT_CALL, {std::move(url)});
}

void SDKManager::onYinSiZhengCe() { callPlatform("onYinSiZhengCe", VOID_CALL); }

std::string SDKManager::getSDPictures() { return askPlatform("getSDPictures"); }

void SDKManager::savePrintScreen() { callPlatform("savePrintScreen", VOID_CALL); }

void SDKManager::sendEmailPrintScreen() { callPlatform("sendEmailPrintScreen", VOID_CALL); }

namespace {

// JNI calls native methods with the environment and the declaring class first; neither is
// needed here.
void jniRewardVideoClose(void*, void*) { ADRewardVideoView_onRewardVideoClose(); }
void jniRewardVideoCloseComplete(void*, void*) { ADRewardVideoView_onRewardVideoCloseComplete(); }
void jniRewardVideoSuccess(void*, void*) { ADRewardVideoView_onRewardVideoSuccess(); }
void jniBannerSuccess(void*, void*) { ADBannerView_onBannerSuccess(); }

} // namespace

bool SDKManager::registerNatives() {
    const bool videos = platform()->registerNatives(
        REWARD_VIDEO_VIEW_CLASS,
        {{"onRewardVideoClose", VOID_CALL, reinterpret_cast<void*>(&jniRewardVideoClose)},
         {"onRewardVideoCloseComplete", VOID_CALL, reinterpret_cast<void*>(&jniRewardVideoCloseComplete)},
         {"onRewardVideoSuccess", VOID_CALL, reinterpret_cast<void*>(&jniRewardVideoSuccess)}});
    const bool banner = platform()->registerNatives(
        BANNER_VIEW_CLASS, {{"onBannerSuccess", VOID_CALL, reinterpret_cast<void*>(&jniBannerSuccess)}});
    return videos && banner;
}

namespace {

// The platform answers in its own time, and may do so after the game has ended (a relaunch
// under way): that answer was for a game that is gone.
SDKManager* bridgeOfLiveGame(const char* callback) {
    if (engine::singletonLife() != engine::SingletonLife::ENDED) return SDKManager::getInstance();
    engine::diagnostic("SDKManager: %s after the game ended, dropped", callback);
    return nullptr;
}

} // namespace

void ADRewardVideoView_onRewardVideoClose() {
    if (SDKManager* sdk = bridgeOfLiveGame("onRewardVideoClose")) sdk->onRewardVideoClose(false);
}

void ADRewardVideoView_onRewardVideoCloseComplete() {
    if (SDKManager* sdk = bridgeOfLiveGame("onRewardVideoCloseComplete")) sdk->onRewardVideoClose(true);
}

void ADRewardVideoView_onRewardVideoSuccess() {
    if (SDKManager* sdk = bridgeOfLiveGame("onRewardVideoSuccess")) sdk->onRewardVideoSuccess();
}

void ADBannerView_onBannerSuccess() {
    if (SDKManager* sdk = bridgeOfLiveGame("onBannerSuccess")) sdk->onBannerSuccess();
}

} // namespace partysalon
