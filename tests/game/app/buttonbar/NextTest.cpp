/*
 * Checks where the next button leads from the salon, check and party screens, what it pays and
 * when, and how it behaves when tapped twice, greyed out or overtaken by home or map. The tests
 * launch the game themselves and then call readyOn, which sets the screen, the party and the
 * visible button, and empties the audio record. Results are read back from the screen and data
 * managers, and from the curtains hanging on the effect layer.
 */
#include "ButtonBarTestBed.h"

#include "game/stage/EffectLayer.h"

using namespace partysalon;

using buttonbartest::ButtonBarTest;

namespace {

class NextTest : public ButtonBarTest {
protected:
    // On `screen` with `party` chosen and the level's goal reached.
    void readyOn(CURRENTSCENE screen, int party) {
        // The party is set after entering, so that nothing the screen change does to it can undo
        // the choice.
        enter(screen);
        DataManager::getInstance()->setlast_message(party);
        bar()->setNextVisible(true, false);
        bed.audio().clear();
    }
    // Counts instead of looking one up by name, so that a change asked for twice shows as two
    // curtains.
    static size_t curtains() {
        size_t count = 0;
        for (engine::Node* child : EffectLayer::getInstance()->getChildren())
            if (child->getName() == "loading") ++count;
        return count;
    }
};

} // namespace

TEST_F(NextTest, NextMovesTheVisitOnAndPaysTheSalonLevels) {
    bed.launch();
    // The two salon screens pay 5 stars and wait 1.5 s; the check and party screens pay nothing
    // and change at once. The party is kept until a step leads to the map, where it becomes 0.
    const struct {
        CURRENTSCENE from;
        int party;
        CURRENTSCENE to;
        float after; // seconds before the change is asked for
        int stars;
        int partyAfter;
    } cases[] = {
        {CURRENTSCENE::SCENE_HUAZHUANG, 0, CURRENTSCENE::SCENE_ZHUANGBAN, 1.5f, 5, 0},
        {CURRENTSCENE::SCENE_HUAZHUANG, 2, CURRENTSCENE::SCENE_ZHUANGBAN, 1.5f, 5, 2},
        {CURRENTSCENE::SCENE_ZHUANGBAN, 3, CURRENTSCENE::SCENE_CHECK, 1.5f, 5, 3},
        {CURRENTSCENE::SCENE_ZHUANGBAN, 0, CURRENTSCENE::SCENE_MAP, 1.5f, 5, 0},
        {CURRENTSCENE::SCENE_CHECK, 1, CURRENTSCENE::SCENE_BUTTERFLY, 0, 0, 1},
        {CURRENTSCENE::SCENE_CHECK, 2, CURRENTSCENE::SCENE_SHUIQIANG, 0, 0, 2},
        {CURRENTSCENE::SCENE_CHECK, 3, CURRENTSCENE::SCENE_CHI, 0, 0, 3},
        {CURRENTSCENE::SCENE_CHECK, 4, CURRENTSCENE::SCENE_ZHENTOU, 0, 0, 4},
        {CURRENTSCENE::SCENE_BUTTERFLY, 1, CURRENTSCENE::SCENE_MAP, 0, 0, 0},
        {CURRENTSCENE::SCENE_ZHENTOU, 4, CURRENTSCENE::SCENE_MAP, 0, 0, 0},
        // A check with no party to go to is left for the map instead of leaving the bar busy.
        {CURRENTSCENE::SCENE_CHECK, 0, CURRENTSCENE::SCENE_MAP, 0, 0, 0},
    };
    for (const auto& c : cases) {
        readyOn(c.from, c.party);
        // The rows share one launched game and its star count, so each is measured from its own
        // start.
        const int before = stars();
        tapButton("mainbtn_next");
        EXPECT_EQ(clicks(), 1u) << int(c.from) << " " << c.party;
        EXPECT_TRUE(bar()->isNextBusy());
        // Read before the wait below: stars and party are settled by the tap, not by the later
        // screen change.
        EXPECT_EQ(stars(), before + c.stars) << int(c.from) << " " << c.party;
        EXPECT_EQ(party(), c.partyAfter) << int(c.from) << " " << c.party;
        if (c.after > 0) {
            // For 1.5 s this checks at 1.4 s that the old screen is still there, then at 1.55 s
            // that it has changed.
            bed.advance(c.after - 0.1f);
            EXPECT_EQ(scene(), c.from) << int(c.from) << " " << c.party;
            bed.advance(0.15f);
        }
        EXPECT_EQ(scene(), c.to) << int(c.from) << " " << c.party;
        EXPECT_EQ(curtains(), 1u) << int(c.from) << " " << c.party;
    }
}

TEST_F(NextTest, DressUpLevelOfAPartyVisitLeadsIntoThatPartysRoom) {
    bed.launch();
    readyOn(CURRENTSCENE::SCENE_ZHUANGBAN, 3);
    tapButton("mainbtn_next");
    // Party 3 gives room 4, and it is already stored right after the tap, while the 1.5 s wait is
    // still running.
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), 4);
}

TEST_F(NextTest, TwoQuickTapsMoveTheRoundOnOnce) {
    bed.launch();
    readyOn(CURRENTSCENE::SCENE_HUAZHUANG, 0);
    const int before = stars();
    tapButton("mainbtn_next");
    tapButton("mainbtn_next");
    // The second tap falls inside the wait; had it counted, the gain would be 10.
    EXPECT_EQ(stars(), before + 5);
    EXPECT_EQ(clicks(), 1u);
    bed.advance(1.6f);
    EXPECT_EQ(scene(), CURRENTSCENE::SCENE_ZHUANGBAN);
    EXPECT_EQ(curtains(), 1u);
    // Grey until the next screen is built behind the curtain.
    tapButton("mainbtn_next");
    EXPECT_EQ(scene(), CURRENTSCENE::SCENE_ZHUANGBAN);
    // About 3.1 s after the first tap the change is over and the button is free again.
    bed.advance(1.5f);
    EXPECT_FALSE(bar()->isNextBusy());
}

TEST_F(NextTest, GreyNextButtonIgnoresTaps) {
    bed.launch();
    readyOn(CURRENTSCENE::SCENE_CHECK, 1);
    // Nothing but the colour is changed, so the colour alone has to stop the tap.
    button("mainbtn_next")->setColor(ButtonLayer::NEXT_BUSY_COLOR);
    tapButton("mainbtn_next");
    EXPECT_EQ(scene(), CURRENTSCENE::SCENE_CHECK);
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(NextTest, HomeOrMapTappedWhileTheSalonStepWaitsWins) {
    bed.launch();
    for (const char* target : {"mainbtn_home", "mainbtn_map"}) {
        readyOn(CURRENTSCENE::SCENE_HUAZHUANG, 0);
        tapButton("mainbtn_next");
        tapButton("mainbtn_set_on");
        bed.advance(0.5f);
        tapButton(target);
        const CURRENTSCENE chosen = scene();
        // With the 0.5 s above, 2.5 s have passed since next was tapped. A salon step still
        // waiting would have fired at 1.5 s and replaced the chosen screen.
        bed.advance(2.0f);
        EXPECT_EQ(scene(), chosen) << target;
        EXPECT_NE(scene(), CURRENTSCENE::SCENE_ZHUANGBAN) << target;
    }
}

TEST_F(NextTest, HomeAndMapButtonsCloseTheFanForgetThePartyAndChangeBehindTheCurtain) {
    bed.launch();
    const struct {
        const char* name;
        CURRENTSCENE to;
    } cases[] = {{"mainbtn_home", CURRENTSCENE::SCENE_HOME}, {"mainbtn_map", CURRENTSCENE::SCENE_MAP}};
    for (const auto& c : cases) {
        readyOn(CURRENTSCENE::SCENE_CHECK, 2);
        openFan();
        bed.audio().clear();
        tapButton(c.name);
        EXPECT_EQ(scene(), c.to) << c.name;
        EXPECT_EQ(party(), 0) << c.name;
        EXPECT_EQ(curtains(), 1u) << c.name;
        EXPECT_EQ(clicks(), 1u) << c.name;
        EXPECT_FALSE(bar()->isFanOpen()) << c.name;
    }
}

TEST_F(NextTest, TheMapButtonWithoutItsPictureIsStillTappedWhereTheBarPutsIt) {
    // Must come after the fixture has written the pictures and before the launch, so that the bar
    // is built without this one.
    std::filesystem::remove(content.dir.path() + "common/mainbtn_map.png");
    bed.launch();
    readyOn(CURRENTSCENE::SCENE_CHECK, 2);
    openFan();
    // Off the button's centre, where only a box of the bar's button size reaches.
    bed.tap(onScreen("mainbtn_map") +
            engine::Vec2(buttonbartest::BUTTON_SIDE, buttonbartest::BUTTON_SIDE) * buttonScale() * 0.4f);
    // The tap was 90 x 1.34986 x 0.4, about 48.6, away from the centre on both axes. Half a
    // button's side is 60.7, so it lies inside a full-sized box but misses a much smaller one.
    bed.frame();
    EXPECT_EQ(scene(), CURRENTSCENE::SCENE_MAP);
}
