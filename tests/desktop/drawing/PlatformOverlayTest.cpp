// What the desktop platform shows above the game, read back from drawn frames.
#include "desktop/Screen.h"

#include "LaunchedGame.h"

#include "game/services/SDKManager.h"

#include "engine/resources/Image.h"

#include <gtest/gtest.h>

using namespace partysalon;

using namespace desktop;

namespace {

// Gives the scripted game's session a real offscreen screen, so a test can change the platform's
// state and read the colour it leads to.
class Overlay : public desktoptest::ScriptedGameTest {
protected:
    // A constructor cannot use the ASSERT macros, which return, so a missing renderer is recorded
    // as a failure and a null screen is attached; each test has to check for it before drawing.
    Overlay() {
        std::string error;
        std::unique_ptr<Screen> screen = Screen::open(Screen::Kind::OFFSCREEN, {1080, 1920}, error);
        if (!screen) ADD_FAILURE() << "no offscreen renderer: " << error;
        game.session.attachScreen(std::move(screen));
    }

    // Row 0 is the bottom of the screen, as in the game's coordinates.
    engine::Color4 pixelAt(float x, float y) {
        // Each call draws afresh, so a check sees the calls made just before it. Image rows count
        // from the top: y 20 in a frame 1920 high is row 1899.
        EXPECT_TRUE(game.session.drawFrame());
        engine::Image* frame = game.session.screen()->readFrame();
        return frame ? frame->getPixel(int(x), frame->getHeight() - 1 - int(y)) : engine::Color4::TRANSPARENT;
    }

    DesktopPlatform& platform() { return game.session.platform(); }
};

TEST_F(Overlay, ShowsTheBannerStripTheCardTheVideoAndItsCloseButton) {
    if (!game.session.screen()) return;
    const engine::Color4 black = engine::Color4::BLACK;
    EXPECT_EQ(pixelAt(20, 20), black) << "no banner before it loads";

    platform().bannerLoaded();
    SDKManager::getInstance()->showBanner();
    EXPECT_EQ(pixelAt(20, 20), engine::Color4(255, 209, 102, 255)) << "the strip at the bottom";
    EXPECT_EQ(pixelAt(20, float(platform().bannerHeight()) + 30), black) << "no higher than its reported height";

    // The platform is called by class, method and JNI signature; "()V" takes nothing and returns
    // nothing.
    platform().callStaticVoid(SDKManager::AD_VIEW_CLASS, "showAdmobInterstitial", "()V");
    EXPECT_EQ(pixelAt(20, 1000), engine::Color4(52, 40, 92, 255)) << "the card covers the screen";
    // A touch on the card dismisses it, which must be done before the video's colours are checked
    // at the same point.
    game.session.fingerDown({20, 1000});
    EXPECT_EQ(pixelAt(20, 1000), black);

    platform().callStaticVoid(SDKManager::AD_VIEW_CLASS, "addRewardVideo", "()V");
    platform().videoLoaded();
    platform().callStaticVoid(SDKManager::AD_VIEW_CLASS, "showRewardVideo", "()V");
    EXPECT_EQ(pixelAt(20, 1000), engine::Color4(16, 16, 24, 255));
    // The rectangle is in the game's coordinates, so it goes to pixelAt unconverted; 4 in from its
    // corner is inside the button.
    const engine::Rect close = platform().videoCloseButton();
    EXPECT_EQ(pixelAt(close.getMinX() + 4, close.getMinY() + 4), engine::Color4(90, 90, 104, 255));
}

} // namespace
