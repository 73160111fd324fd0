/*
 * Launches the game on a test bed and checks what the director, the platform calls, the audio
 * calls and the texture cache show afterwards. A launch puts the layers and the banner sprites
 * into a new scene and shows the logo, which after half a second gives way to Home. Most tests
 * stop the clock just before and just after the moment they are about. The layers are singletons,
 * so a second launch has to move them and not make new ones.
 */
#include "AppTestBed.h"

#include "game/stage/ADIntervalLayer.h"
#include "game/app/ButtonLayer.h"
#include "game/app/LoadingView.h"
#include "game/app/LogoView.h"
#include "game/services/SDKManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace partysalon;

using apptest::LaunchedGameTest;
using engine::Director;
using engine::Node;

namespace {
// Goes through the running scene without a check, so the game must be launched first. It looks the
// scene up on each call, as a relaunch replaces it.
Node* sceneChild(const std::string& name) { return Director::getInstance()->getRunningScene()->getChildByName(name); }
} // namespace

TEST_F(LaunchedGameTest, LaunchStacksTheLayersThenTheBannerSpritesInOneNewScene) {
    // Set before the launch, because the strip's size is already checked right after it, with no
    // frame in between.
    bed.platform().setResult("getBannerHeight", {engine::CallStatus::Ok, "50"});
    bed.launch();
    const std::vector<Node*>& children = Director::getInstance()->getRunningScene()->getChildren();
    // An assertion that ends the test, since the lines below index up to children[6].
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children[0], MainLayer::getInstance());
    EXPECT_EQ(children[1], ButtonLayer::getInstance());
    EXPECT_EQ(children[2], UiLayer::getInstance());
    EXPECT_EQ(children[3], EffectLayer::getInstance());
    EXPECT_EQ(children[4], ADIntervalLayer::getInstance());
    EXPECT_EQ(children[5]->getName(), "banner_bg");
    EXPECT_EQ(children[6]->getName(), "__ads");

    // A banner of 50 points plus the bridge's margin of 15 gives a strip 65 points high.
    Node* strip = children[5];
    EXPECT_EQ(strip->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(strip->getPosition(), engine::Vec2(540, 0));
    // The sprite is 10 by 10 points, so a scale of 108 spans the window's 1080 and 6.5 gives the
    // 65 points of height.
    EXPECT_FLOAT_EQ(strip->getScaleX(), 108);
    EXPECT_FLOAT_EQ(strip->getScaleY(), 6.5f);
    EXPECT_EQ(strip->getContentSize(), engine::Size(10, 10));
    Node* label = children[6];
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 1));
    // Anchored at its top middle, the label hangs down from the strip's upper edge at 65.
    EXPECT_EQ(label->getPosition(), engine::Vec2(540, 65));
    EXPECT_EQ(label->getContentSize(), engine::Size(40, 20));
}

TEST_F(LaunchedGameTest, SearchPathsFollowTheRootInOrder) {
    bed.launch();
    const std::vector<std::string> expected{"common/", "sound/", "particle/"};
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected);
}

TEST_F(LaunchedGameTest, BannerSpritesStayHiddenUntilThePlatformReportsABanner) {
    bed.launchToHome();
    // The game has asked for a banner by now, but asking is not enough: both sprites wait for the
    // platform's answer.
    EXPECT_GE(platformCalls("showBanner"), 1u);
    EXPECT_FALSE(sceneChild("banner_bg")->isVisible());
    EXPECT_FALSE(sceneChild("__ads")->isVisible());

    ADBannerView_onBannerSuccess();
    EXPECT_TRUE(sceneChild("banner_bg")->isVisible());
    EXPECT_TRUE(sceneChild("__ads")->isVisible());
}

TEST_F(LaunchedGameTest, LaunchAsksForSixtyFramesAndTheContextAttributes) {
    // A value unlike the expected one, so that the check can pass only if the launch itself sets
    // the interval.
    Director::getInstance()->setAnimationInterval(0.5);
    bed.launch();
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    const GLContextAttrs& attrs = AppDelegate::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST_F(LaunchedGameTest, BackgroundStopsTheRenderLoopAndForegroundRestartsItLeavingTheMusic) {
    bed.launchToHome();
    // Drops the music calls made on the way to Home, so anything recorded later comes from the two
    // transitions.
    bed.audio().clear();
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_TRUE(bed.audio().calls().empty());
}

TEST_F(LaunchedGameTest, LogoHidesTheBannerThenAfterHalfASecondAsksForHomeBehindTheCurtain) {
    bed.launch();
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_LOGO);
    Node* logo = MainLayer::getInstance()->getUINode();
    ASSERT_NE(dynamic_cast<LogoView*>(logo), nullptr);
    ASSERT_EQ(logo->getChildrenCount(), 1u);
    EXPECT_EQ(logo->getChildren()[0]->getPosition(), engine::Vec2(540, 960));
    // 1080/680 is about 1.588 and 1920/1210 about 1.587. The larger ratio is used, so a picture of
    // 680 by 1210 leaves no gap at the sides.
    EXPECT_FLOAT_EQ(logo->getChildren()[0]->getScale(), 1080.0f / 680);
    EXPECT_EQ(platformCalls("hideBanner"), 1u);
    EXPECT_EQ(platformCalls("showBanner"), 0u);
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_TRUE(musicCalls().empty());

    // The two steps stop at 0.45 s and 0.55 s, on either side of the half second.
    bed.advance(0.45f);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_LOGO);
    bed.advance(0.1f);
    EXPECT_EQ(ScreenManager::getInstance()->curScene(), CURRENTSCENE::SCENE_HOME);
    // Coming from the logo, the banner is asked for as soon as the curtain is up. In a curtained
    // change between later screens the request waits for the build moment at 1.4 s.
    EXPECT_EQ(platformCalls("showBanner"), 1u);
    EXPECT_NE(curtain(), nullptr);
}

// The frame of the first change then only shows it, with nothing to decode.
TEST_F(LaunchedGameTest, TheCurtainsPictureIsDecodedWhileTheLogoShows) {
    bed.launch();
    // The launch itself does not load the picture; the first frame after it does, well before a
    // curtain needs it.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(LoadingView::PICTURE), nullptr);
    bed.frame();
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(LoadingView::PICTURE), nullptr);
    EXPECT_EQ(curtain(), nullptr);
}

TEST_F(LaunchedGameTest, LaunchingAgainMovesTheSameLayersIntoTheNewScene) {
    bed.launch();
    engine::Scene* first = Director::getInstance()->getRunningScene();
    bed.launch();
    engine::Scene* second = Director::getInstance()->getRunningScene();
    EXPECT_NE(second, first);
    // Still seven children, as the layers of the first scene are taken over by the second.
    ASSERT_EQ(second->getChildrenCount(), 7u);
    EXPECT_EQ(second->getChildren()[0], MainLayer::getInstance());
    EXPECT_EQ(second->getChildren()[4], ADIntervalLayer::getInstance());
    // The ad gate keeps counting in the new scene.
    ADIntervalLayer::getInstance()->reset_interval();
    bed.advance(30.1f);
    EXPECT_TRUE(ADIntervalLayer::getInstance()->getCanShowAD());
}
