// The desktop platform layer as the game meets it: its answers through the game's own bridge
// calls, the ads it shows, the background and foreground hooks around full-screen ads, and
// the native entry points it calls back.
#include "desktop/DesktopPlatform.h"

#include "LaunchedGame.h"

#include "game/stage/MainLayer.h"
#include "game/meta/RewardVideoManager.h"
#include "game/services/SDKManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace partysalon;

using namespace desktop;
using engine::CallStatus;
using engine::Director;

namespace {

SDKManager* sdk() { return SDKManager::getInstance(); }
RewardVideoManager* videos() { return RewardVideoManager::getInstance(); }
float musicVolume() { return engine::AudioEngine::getInstance()->getBackgroundMusicVolume(); }
bool gameRunning() { return Director::getInstance()->isAnimating(); }

engine::Node* sceneChild(const char* name) { return Director::getInstance()->getRunningScene()->getChildByName(name); }

using Platform = desktoptest::AutomaticGameTest;
using ScriptedPlatform = desktoptest::ScriptedGameTest;

TEST_F(Platform, AnswersTheGamesQuestionsAsAPhoneWould) {
    // At 1080 / 360 = 3 pixels a point, 50 points make 150; the margin of 15 brings it to 165.
    EXPECT_EQ(sdk()->getBannerHeight(), 150 + 15) << "50 of 360 points across a 1080-point screen, plus the margin";
    EXPECT_EQ(sdk()->getLanguage(), "pt-BR");
    EXPECT_EQ(sdk()->getCountry(), "BR");
    EXPECT_TRUE(sdk()->registerNatives());

    const std::string first = sdk()->getSDPictures();
    EXPECT_EQ(first, game.session.dataDir() + "pictures/picture-1.png");
    EXPECT_TRUE(std::filesystem::is_directory(game.session.dataDir() + "pictures"));
    // Creating the file is what uses up the name, so the next call has to move on to picture-2.
    std::ofstream(first) << "taken";
    EXPECT_EQ(sdk()->getSDPictures(), game.session.dataDir() + "pictures/picture-2.png") << "no picture is overwritten";

    DesktopPlatform& platform = game.session.platform();
    // Class, method and kind of call must all match. An unknown method, a void method called for a
    // string and a foreign class each give NoSuchMethod; a known method with too few arguments
    // gives Failed.
    EXPECT_EQ(platform.callStaticVoid(SDKManager::AD_VIEW_CLASS, "vibrate", "()V").status, CallStatus::NoSuchMethod);
    EXPECT_EQ(platform.callStaticString(SDKManager::AD_VIEW_CLASS, "showBanner", "()V").status,
              CallStatus::NoSuchMethod);
    EXPECT_EQ(platform.callStaticVoid("org/other/Ads", "showBanner", "()V").status, CallStatus::NoSuchMethod);
    EXPECT_EQ(platform.callStaticVoid(SDKManager::AD_VIEW_CLASS, "onOpenOther", "(Ljava/lang/String;)V").status,
              CallStatus::Failed)
        << "an argument short";
}

TEST_F(Platform, BannerLoadsAfterAMomentAndShowsAsAStripWhileTheGameWantsIt) {
    game.advance(0.9f);
    EXPECT_EQ(game.session.platform().bannerState(), DesktopPlatform::BannerState::LOADING);
    EXPECT_FALSE(sceneChild("banner_bg")->isVisible());

    // Now 1.1 s into the test, so loading has to finish between 0.9 s and 1.1 s. The request made
    // earlier, while the banner was still loading, must take effect without being repeated.
    game.advance(0.2f);
    EXPECT_TRUE(sdk()->getBannerSuccess()) << "the banner's entry point was called";
    EXPECT_TRUE(game.session.platform().bannerShown()) << "the logo asked for it at 0.5 s";
    EXPECT_TRUE(sceneChild("banner_bg")->isVisible());
    // The main layer is lifted by the full banner height, 150 plus the margin of 15.
    EXPECT_EQ(MainLayer::getInstance()->getPositionY(), 165);

    sdk()->hideBanner();
    EXPECT_FALSE(game.session.platform().bannerShown());
}

TEST_F(ScriptedPlatform, LoadsAndEndsNothingByItselfInScriptedPlay) {
    sdk()->addRewardVideo();
    // Well beyond the 1.1 s within which the banner loads in automatic play.
    game.advance(10);
    EXPECT_EQ(game.session.platform().bannerState(), DesktopPlatform::BannerState::LOADING);
    EXPECT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::LOADING);
    EXPECT_FALSE(sdk()->getBannerSuccess());

    // In scripted play these calls take the place of the timers, and the game must hear of them
    // just as it does in automatic play.
    game.session.platform().bannerLoaded();
    game.session.platform().videoLoaded();
    EXPECT_TRUE(sdk()->getBannerSuccess());
    EXPECT_TRUE(sdk()->isRewardVideoLoader());

    sdk()->showRewardVideo();
    // One second longer than the video lasts, so a timer that still ran would have ended it.
    game.advance(DesktopPlatform::VIDEO_SECONDS + 1);
    EXPECT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::PLAYING)
        << "the script says how it ends";
    game.session.platform().videoWatched();
    EXPECT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::NONE);
    EXPECT_TRUE(gameRunning());
}

TEST_F(Platform, InterstitialCardPausesTheGameUntilClickedOrTwoSecondsPass) {
    game.advance(0.1f);
    sdk()->showAmobInterstial();
    DesktopPlatform& platform = game.session.platform();
    EXPECT_EQ(platform.interstitial(), 2);
    EXPECT_FALSE(gameRunning()) << "sent to the background";
    // Taken after the pause, so any frame counted from here on would show that the game kept
    // running behind the card.
    const uint64_t frames = Director::getInstance()->getTotalFrames();
    // Stops 0.1 s short of the card's time; the next step of 0.2 s ends 0.1 s beyond it.
    game.advance(DesktopPlatform::INTERSTITIAL_SECONDS - 0.1f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames) << "game time stands still behind the card";
    game.advance(0.2f);
    EXPECT_EQ(platform.interstitial(), 0);
    EXPECT_TRUE(gameRunning());

    // The number tells which card is up: 2 after showAmobInterstial, 1 after this call and 0 for
    // none. This one is opened straight on the platform, without going through SDKManager.
    platform.callStaticVoid(SDKManager::AD_VIEW_CLASS, "showChartBoostInterstitial", "()V");
    EXPECT_EQ(platform.interstitial(), 1);
    game.session.fingerDown({10, 10});
    EXPECT_EQ(platform.interstitial(), 0) << "a click closes it";
    EXPECT_TRUE(gameRunning());
    game.session.fingerUp({10, 10});
    game.advance(0.1f);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->activeTouchCount(), 0u) << "the click was the card's";
}

class RewardedVideo : public Platform {
protected:
    // Registers the item as the one a finished video unlocks. The tests of this fixture read the
    // outcome from its lock, so they need no reward screen.
    RewardedVideo() : item(engine::Node::create()) {
        // An item of the reward list, tapped while locked.
        item->setName("icon_QIRAGAMEHuaZhuang_toufa");
        item->setTag(2);
        videos()->setOpenLock(item.get());
    }

    // Loads a video and starts it, leaving the game paused and silent. A failed ASSERT leaves only
    // this helper, so the calling test would carry on and report further failures.
    void startVideo() {
        sdk()->addRewardVideo();
        game.advance(DesktopPlatform::VIDEO_LOAD_SECONDS + 0.1f);
        ASSERT_TRUE(sdk()->isRewardVideoLoader());
        sdk()->showRewardVideo();
        ASSERT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::PLAYING);
        EXPECT_FALSE(gameRunning());
        EXPECT_EQ(musicVolume(), 0) << "the game paused its music for the ad";
    }

    // Holds the reference that keeps the node alive through the test, as it is never added to a
    // scene.
    engine::RefPtr<engine::Node> item;
};

TEST_F(RewardedVideo, WatchedToTheEndGrantsTheReward) {
    startVideo();
    // Half a second before the end the video must still play; the following 0.6 s carry it 0.1 s
    // past the end.
    game.advance(DesktopPlatform::VIDEO_SECONDS - 0.5f);
    EXPECT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::PLAYING);
    EXPECT_GT(game.session.platform().videoSecondsLeft(), 0);
    game.advance(0.6f);
    EXPECT_EQ(game.session.platform().videoState(), DesktopPlatform::VideoState::NONE);
    EXPECT_TRUE(gameRunning());
    EXPECT_EQ(musicVolume(), 1);
    // The lock is what tells this ending from an early close, since the music and the game come
    // back in both.
    EXPECT_FALSE(videos()->getNodeIsLock(item.get())) << "unlocked through the complete entry point";
}

TEST_F(RewardedVideo, ClosedEarlyGrantsNothing) {
    startVideo();
    game.advance(1);
    DesktopPlatform& platform = game.session.platform();
    // A press away from the close button must change nothing, unlike on an interstitial card,
    // where a press anywhere tested closes it.
    game.session.fingerDown({540, 960});
    EXPECT_EQ(platform.videoState(), DesktopPlatform::VideoState::PLAYING) << "only the close button closes it";
    // The position is asked of the platform, so the test does not depend on where the button is
    // drawn.
    game.session.fingerDown(platform.videoCloseButton().center());
    EXPECT_EQ(platform.videoState(), DesktopPlatform::VideoState::NONE);
    EXPECT_TRUE(gameRunning());
    EXPECT_EQ(musicVolume(), 1);
    EXPECT_TRUE(videos()->getNodeIsLock(item.get()));
}

TEST_F(RewardedVideo, AskedForBeforeOneLoadedClosesAtOnce) {
    // No addRewardVideo came before, so there is nothing to play. The game mutes its music on
    // asking all the same, and without a close call it would stay silent.
    sdk()->showRewardVideo();
    EXPECT_EQ(musicVolume(), 0);
    // A single frame is enough for the close to arrive, and it must come without the reward.
    game.advance(Session::FRAME_SECONDS);
    EXPECT_EQ(musicVolume(), 1) << "the close entry point brought the music back";
    EXPECT_TRUE(gameRunning());
    EXPECT_TRUE(videos()->getNodeIsLock(item.get()));
}

TEST_F(Platform, PagesTheGameOpensShowAsANoticeForAMoment) {
    DesktopPlatform& platform = game.session.platform();
    // Each entry pairs a game call with the exact notice it must leave; onOpenOther has to show
    // the address it was given.
    const std::pair<std::function<void()>, std::string> pages[] = {
        {[] { sdk()->showCommon(); }, "Common page"},
        {[] { sdk()->onCommon(); }, "Store page"},
        {[] { sdk()->onYinSiZhengCe(); }, "Privacy policy"},
        {[] { sdk()->onOpenOther("market://details?id=org.example"); }, "Opening market://details?id=org.example"},
    };
    for (const auto& [open, notice] : pages) {
        open();
        EXPECT_EQ(platform.notice(), notice);
        // Unlike an ad, a notice does not send the game to the background.
        EXPECT_TRUE(gameRunning());
    }
    // Asked before saving: once a file has this name the call answers with the next one, which the
    // notice would not contain.
    const std::string picture = sdk()->getSDPictures();
    sdk()->savePrintScreen();
    EXPECT_NE(platform.notice().find(picture), std::string::npos);
    // Just past the notice's time, when its text must be empty again.
    game.advance(DesktopPlatform::NOTICE_SECONDS + 0.1f);
    EXPECT_EQ(platform.notice(), "");
}

} // namespace
