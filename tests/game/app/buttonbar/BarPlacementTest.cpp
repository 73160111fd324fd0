/*
 * Checks where the button bar's buttons sit, when they show and how they move. Positions are
 * worked out here from the bar's constants and scales and compared with the buttons on screen.
 * Visibility has several levels: the bar, the holder around a button and the button itself are
 * switched separately, so the tests ask about the one they mean. The last tests follow the bar
 * through a curtained change and through drags.
 */
#include "ButtonBarTestBed.h"

#include "game/stage/EffectLayer.h"

#include "engine/scene/Director.h"


using namespace partysalon;

using buttonbartest::ButtonBarTest;
using engine::Vec2;

TEST(BarFactor, GrowsAsTheScreenShapeDepartsFromTheDesignShape) {
    const struct {
        float width, height, factor;
    } cases[] = {
        {680, 1210, 0.85f},      // the design's own shape
        {1360, 2420, 0.85f},     // the same shape, bigger
        {1080, 1920, 0.850694f}, // a hair taller than the design
        {1536, 2048, 1.039583f}, // a tablet, wider
        {1080, 2400, 1.038194f}, // a tall phone
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ButtonLayer::getBarFactor(c.width, c.height), c.factor, 1e-5f) << c.width << " x " << c.height;
}

TEST_F(ButtonBarTest, SettingsButtonSitsTopLeftAndNextTopRightBelowTheNotch) {
    // Leaves 40 of the 1920 points free at the top. The whole bar moves down by that much, hence
    // its position of -40 and the 40 in the heights below.
    bed.setSafeArea(engine::Rect(0, 0, 1080, 1880));
    launchInto(CURRENTSCENE::SCENE_HUAZHUANG);

    EXPECT_EQ(bar()->getPosition(), Vec2(0, -40));
    for (const char* name : {"mainbtn_set_on", "mainbtn_home", "mainbtn_map", "mainbtn_next"})
        EXPECT_FLOAT_EQ(button(name)->getScaleX(), buttonScale()) << name;
    EXPECT_FLOAT_EQ(button("mainbtn_last")->getScaleX(), smallScale());
    EXPECT_FALSE(shown("mainbtn_last"));

    // From the corner to the button's middle: the gap plus half the side, both in the button's
    // scale.
    const float half = (ButtonLayer::GAP + buttonbartest::BUTTON_SIDE / 2.0f) * buttonScale();
    const Vec2 setButtons = onScreen("mainbtn_set_on");
    // The settings buttons stand a further 15 points in from the left, and that inset follows the
    // small scale, not the button's.
    EXPECT_NEAR(setButtons.x, smallScale() * 15 + half, 1e-3f);
    EXPECT_NEAR(setButtons.y, 1920 - 40 - half, 1e-3f);
    // The on and off buttons share one place, so they must not show together.
    EXPECT_EQ(onScreen("mainbtn_set_off"), setButtons);

    const float nextHalf = (ButtonLayer::GAP + buttonbartest::NEXT_SIDE / 2.0f) * buttonScale();
    EXPECT_NEAR(onScreen("mainbtn_next").x, 1080 - nextHalf, 1e-3f);
    EXPECT_NEAR(onScreen("mainbtn_next").y, 1920 - 40 - nextHalf, 1e-3f);
    EXPECT_EQ(onScreen("mainbtn_last"), onScreen("mainbtn_next"));
}

TEST_F(ButtonBarTest, BarShowsOnLevelsAndTheMapButNotOnTheLogoOrHome) {
    // All rows run in one game, so each screen also has to undo what the one before it set. The
    // makeup row, for instance, must bring back the map button that the map took away.
    bed.launch();
    const struct {
        CURRENTSCENE scene;
        bool bar, map;
    } cases[] = {
        {CURRENTSCENE::SCENE_LOGO, false, true}, {CURRENTSCENE::SCENE_HOME, false, true},
        {CURRENTSCENE::SCENE_MAP, true, false},  {CURRENTSCENE::SCENE_HUAZHUANG, true, true},
        {CURRENTSCENE::SCENE_CHECK, true, true}, {CURRENTSCENE::SCENE_ZHENTOU, true, true},
    };
    for (const auto& c : cases) {
        enter(c.scene);
        EXPECT_EQ(bar()->isVisible(), c.bar) << int(c.scene);
        // Holds even on the logo and Home, where the bar itself is hidden: shown() does not take
        // the bar's own visibility into account.
        EXPECT_TRUE(shown("mainbtn_set_on")) << int(c.scene);
        EXPECT_EQ(shown("mainbtn_map"), c.map) << int(c.scene);
        // The salon levels are left through the next button at any moment; every other screen
        // shows it when its goal is reached.
        EXPECT_EQ(shown("mainbtn_next"), c.scene == CURRENTSCENE::SCENE_HUAZHUANG) << int(c.scene);
        EXPECT_FALSE(shown("mainbtn_set_off")) << int(c.scene);
    }
}

TEST_F(ButtonBarTest, NextButtonOnTheMapStaysOutOfSightEvenWhenALevelAsksForIt) {
    launchInto(CURRENTSCENE::SCENE_MAP);
    bar()->setNextVisible(true, false);
    // Asks the holder around the button, which stays hidden on the map whatever is requested for
    // the button inside.
    EXPECT_FALSE(button("mainbtn_next")->getParent()->isVisible());
    enter(CURRENTSCENE::SCENE_HUAZHUANG);
    bar()->setNextVisible(true, false);
    EXPECT_TRUE(button("mainbtn_next")->getParent()->isVisible());
    EXPECT_TRUE(shown("mainbtn_next"));
}

TEST_F(ButtonBarTest, NextButtonSparklesWhenAskedToWithEveryShowingButNeverWhenHidden) {
    launchInto(CURRENTSCENE::SCENE_CHECK);
    // The last column is a running total of plays, so a row that repeats the number before it
    // means no new sparkle.
    const struct {
        bool visible, sparkle;
        size_t sparkles;
    } steps[] = {
        {true, false, 0}, // shown quietly
        {true, true, 1},  // already shown: the sparkle alone
        {false, true, 1}, // hidden: nothing to sparkle on
        {true, true, 2},  // shown with its sparkle
    };
    for (const auto& s : steps) {
        bar()->setNextVisible(s.visible, s.sparkle);
        EXPECT_EQ(shown("mainbtn_next"), s.visible);
        EXPECT_EQ(played("chuxian.mp3"), s.sparkles);
    }
}

TEST_F(ButtonBarTest, ScreenChangeHidesTheNextButtonAndTurnsItWhiteOnceTheScreenIsBuilt) {
    launchInto(CURRENTSCENE::SCENE_HUAZHUANG);
    bar()->setNextVisible(true, false);
    bar()->setNextGrey();
    ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_ZHUANGBAN, true);
    // Hidden by the request itself, before the curtain has closed.
    EXPECT_FALSE(shown("mainbtn_next"));
    // 1.3 s and 1.5 s lie on either side of the build at 1.4 s, and the grey, busy state lasts
    // until then.
    bed.advance(1.3f);
    EXPECT_TRUE(bar()->isNextBusy());
    bed.advance(0.2f);
    EXPECT_FALSE(bar()->isNextBusy());
    EXPECT_EQ(button("mainbtn_next")->getColor(), engine::Color3::WHITE);
}

TEST_F(ButtonBarTest, DragsPushTheBarAsideAndBringItBackEvenWhenTheyEndQuickly) {
    launchInto(CURRENTSCENE::SCENE_ZHUANGBAN);
    engine::Node* fan = button("mainbtn_set_on")->getParent();
    engine::Node* next = button("mainbtn_next")->getParent();
    // Read before the first drag, as the position the fan must return to exactly. The next
    // button's holder has its home at zero.
    const Vec2 fanHome = fan->getPosition();
    const float aside = 200 * smallScale();

    bar()->onDropStartAction();
    // Long enough for the move to finish; the fan has gone left and the next button right by the
    // same distance.
    bed.advance(0.35f);
    EXPECT_NEAR(fan->getPositionX(), fanHome.x - aside, 1e-3f);
    EXPECT_FLOAT_EQ(fan->getPositionY(), fanHome.y);
    EXPECT_NEAR(next->getPositionX(), aside, 1e-3f);

    bar()->onDropEndAction();
    // Each 0.1 s step cuts a move off midway. Were the moves measured from wherever the bar
    // happens to be, every interruption would leave it a little further from home.
    bed.advance(0.1f);
    bar()->onDropStartAction();
    bed.advance(0.1f);
    bar()->onDropEndAction();
    bed.advance(0.35f);
    EXPECT_EQ(fan->getPosition(), fanHome);
    EXPECT_EQ(next->getPosition(), Vec2::ZERO);
}
