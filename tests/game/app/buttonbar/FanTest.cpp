/*
 * Drives the settings fan of the button bar with taps and simulated time, then compares where the
 * buttons rest, which of them show, how many clicks sounded and whether a touch got through to the
 * screen. FanTest starts from a launched game with a touch counter on the main layer and an
 * emptied audio record, so its counts begin at zero. The usual pattern is a tap, enough time for
 * the movement to end, then the checks. The last test uses the plain ButtonBarTest, because it
 * launches its games inside fresh processes instead of in SetUp.
 */
#include "support/ParentalGateOff.h"
#include "support/TouchCounter.h"
#include "ButtonBarTestBed.h"

#include "game/stage/MainLayer.h"
#include "game/stage/SoundManager.h"
#include "game/framework/BaseView.h"

#include "support/FreshLaunch.h"

using namespace partysalon;

using buttonbartest::ButtonBarTest;
using engine::Vec2;

namespace {

using testsupport::TouchCounter;

// Closed, these lie hidden at the menu's origin. The map button is left out because it stays
// visible one step below the settings button.
const char* const FOLDING_BUTTONS[] = {"mainbtn_home", "mainbtn_music_on", "mainbtn_music_off", "mainbtn_save",
                                       "mainbtn_common"};

class FanTest : public ButtonBarTest {
protected:
    void SetUp() override {
        launchInto(CURRENTSCENE::SCENE_HUAZHUANG);
        screen = TouchCounter::create();
        MainLayer::getInstance()->addUINode(screen);
        // Cleared last, so that sounds made by the launch and the screen change don't enter the
        // click counts.
        bed.audio().clear();
    }
    // Settled closed: only the settings button and, one step below it, the map button.
    void expectClosed() {
        EXPECT_FALSE(bar()->isFanOpen());
        EXPECT_TRUE(shown("mainbtn_set_on"));
        EXPECT_FALSE(shown("mainbtn_set_off"));
        for (const char* name : FOLDING_BUTTONS) {
            EXPECT_FALSE(shown(name)) << name;
            EXPECT_EQ(place(name), Vec2::ZERO) << name;
        }
        EXPECT_TRUE(shown("mainbtn_map"));
        // The map button rests at one step when closed and at four when open, so its place alone
        // tells the two states apart.
        EXPECT_NEAR(place("mainbtn_map").y, -step(), 1e-3f);
    }
    TouchCounter* screen = nullptr;
};

} // namespace

TEST_F(FanTest, OpeningSpreadsTheButtonsBesideAndBelowTheSettingsButton) {
    expectClosed();
    tapButton("mainbtn_set_on");
    EXPECT_EQ(clicks(), 1u);
    // tapButton runs just a frame after the tap; this lets the spreading end before places are
    // compared.
    bed.advance(0.5f);

    EXPECT_TRUE(bar()->isFanOpen());
    EXPECT_FALSE(shown("mainbtn_set_on"));
    EXPECT_TRUE(shown("mainbtn_set_off"));
    // Home goes sideways, the others downwards. The two music buttons share the first step down,
    // with one of them shown, so save comes at two steps, common at three and the map at four.
    const struct {
        const char* name;
        Vec2 place;
        bool shown;
    } fan[] = {
        {"mainbtn_home", {step(), 0}, true},        {"mainbtn_music_on", {0, -step()}, true},
        {"mainbtn_music_off", {0, -step()}, false}, {"mainbtn_save", {0, -2 * step()}, true},
        {"mainbtn_common", {0, -3 * step()}, true}, {"mainbtn_map", {0, -4 * step()}, true},
    };
    for (const auto& b : fan) {
        EXPECT_NEAR(place(b.name).x, b.place.x, 1e-3f) << b.name;
        EXPECT_NEAR(place(b.name).y, b.place.y, 1e-3f) << b.name;
        EXPECT_EQ(shown(b.name), b.shown) << b.name;
        EXPECT_FLOAT_EQ(button(b.name)->getRotation(), 0) << b.name;
    }
    EXPECT_EQ(screen->began, 0);
}

TEST_F(FanTest, TapOutsideTheOpenFanClosesItSilentlyAndReachesNothingBelow) {
    openFan();
    // Drops the click that opened the fan, so that the count below belongs to the closing alone.
    bed.audio().clear();
    bed.tap({540, 700});
    bed.advance(0.5f);
    expectClosed();
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(screen->began, 0);

    // Closed, the bar lets the same tap through to the screen.
    bed.tap({540, 700});
    bed.frame();
    EXPECT_EQ(screen->began, 1);
}

TEST_F(FanTest, SetOffButtonClosesTheFanWithAClick) {
    openFan();
    bed.audio().clear();
    tapButton("mainbtn_set_off");
    bed.advance(0.5f);
    expectClosed();
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(FanTest, MusicButtonsSwitchTheSoundAndSwapPlaces) {
    openFan();
    tapButton("mainbtn_music_on");
    EXPECT_FALSE(SoundManager::getInstance()->getSoundFlag());
    EXPECT_FALSE(shown("mainbtn_music_on"));
    EXPECT_TRUE(shown("mainbtn_music_off"));

    // Cleared after the sound went off, so the one click counted below must come from the tap that
    // switches it back on.
    bed.audio().clear();
    bed.advance(0.5f);
    tapButton("mainbtn_music_off");
    EXPECT_TRUE(SoundManager::getInstance()->getSoundFlag());
    EXPECT_TRUE(shown("mainbtn_music_on"));
    EXPECT_FALSE(shown("mainbtn_music_off"));
    // Switched on, the click is heard.
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(FanTest, PressedButtonsSettleAtTheirPlaceAndSizeEvenWhenTappedInFlightOrTwice) {
    tapButton("mainbtn_set_on");
    // Well short of the half second the other tests wait, so save is still moving; tapButton reads
    // its position at that moment and follows it.
    bed.advance(0.15f);
    tapButton("mainbtn_save");
    tapButton("mainbtn_save");
    bed.advance(1.0f);
    EXPECT_NEAR(place("mainbtn_save").y, -2 * step(), 1e-3f);
    EXPECT_FLOAT_EQ(button("mainbtn_save")->getRotation(), 0);
    // A second press that took the first one's half-changed scale as the resting size would leave
    // the button bigger or smaller than this.
    EXPECT_FLOAT_EQ(button("mainbtn_save")->getScaleX(), buttonScale());
    EXPECT_FLOAT_EQ(button("mainbtn_save")->getScaleY(), buttonScale());
}

TEST_F(FanTest, CommonButtonOpensThePlatformPageWithAClick) {
    const testsupport::ParentalGateOff gateOff; // the gate before the page is its own test's
    openFan();
    bed.audio().clear();
    tapButton("mainbtn_common");
    EXPECT_EQ(bed.platform().callsTo("showCommon").size(), 1u);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(ButtonBarTest, SoundSwitchedOffStaysOffAfterARestartWithTheMusicOffButtonShown) {
    testsupport::inFreshProcess([this] {
        launchInto(CURRENTSCENE::SCENE_MAP);
        openFan();
        tapButton("mainbtn_music_on");
        EXPECT_FALSE(SoundManager::getInstance()->getSoundFlag());
    });
    // A new process shares no memory with the first, so the flag can be off here only if the first
    // one stored it.
    testsupport::inFreshProcess([this] {
        launchInto(CURRENTSCENE::SCENE_MAP);
        EXPECT_FALSE(SoundManager::getInstance()->getSoundFlag());
        openFan();
        EXPECT_TRUE(shown("mainbtn_music_off"));
        EXPECT_FALSE(shown("mainbtn_music_on"));
    });
}
