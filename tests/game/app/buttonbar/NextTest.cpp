#include "ButtonBarTestBed.h"

#include "game/stage/EffectLayer.h"

using namespace partysalon;

using buttonbartest::ButtonBarTest;

namespace {

class NextTest : public ButtonBarTest {
protected:
    // On `screen` with `party` chosen and the level's goal reached.
    void readyOn(CURRENTSCENE screen, int party) {
        enter(screen);
        DataManager::getInstance()->setlast_message(party);
        bar()->setNextVisible(true, false);
        bed.audio().clear();
    }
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
    const struct {
        CURRENTSCENE from;
        int party;
        CURRENTSCENE to;
        float after; // seconds before the change is asked for
        int stars;
        int partyAfter;
    } cases[] = {
        {SCENE_HUAZHUANG, 0, SCENE_ZHUANGBAN, 1.5f, 5, 0},
        {SCENE_HUAZHUANG, 2, SCENE_ZHUANGBAN, 1.5f, 5, 2},
        {SCENE_ZHUANGBAN, 3, SCENE_CHECK, 1.5f, 5, 3},
        {SCENE_ZHUANGBAN, 0, SCENE_MAP, 1.5f, 5, 0},
        {SCENE_CHECK, 1, SCENE_BUTTERFLY, 0, 0, 1},
        {SCENE_CHECK, 2, SCENE_SHUIQIANG, 0, 0, 2},
        {SCENE_CHECK, 3, SCENE_CHI, 0, 0, 3},
        {SCENE_CHECK, 4, SCENE_ZHENTOU, 0, 0, 4},
        {SCENE_BUTTERFLY, 1, SCENE_MAP, 0, 0, 0},
        {SCENE_ZHENTOU, 4, SCENE_MAP, 0, 0, 0},
        // A check with no party to go to is left for the map instead of leaving the bar busy.
        {SCENE_CHECK, 0, SCENE_MAP, 0, 0, 0},
    };
    for (const auto& c : cases) {
        readyOn(c.from, c.party);
        const int before = stars();
        tapButton("mainbtn_next");
        EXPECT_EQ(clicks(), 1u) << c.from << " " << c.party;
        EXPECT_TRUE(bar()->isNextBusy());
        EXPECT_EQ(stars(), before + c.stars) << c.from << " " << c.party;
        EXPECT_EQ(party(), c.partyAfter) << c.from << " " << c.party;
        if (c.after > 0) {
            bed.advance(c.after - 0.1f);
            EXPECT_EQ(scene(), c.from) << c.from << " " << c.party;
            bed.advance(0.15f);
        }
        EXPECT_EQ(scene(), c.to) << c.from << " " << c.party;
        EXPECT_EQ(curtains(), 1u) << c.from << " " << c.party;
    }
}

TEST_F(NextTest, DressUpLevelOfAPartyVisitLeadsIntoThatPartysRoom) {
    bed.launch();
    readyOn(SCENE_ZHUANGBAN, 3);
    tapButton("mainbtn_next");
    EXPECT_EQ(DataManager::getInstance()->getLastRoomQIRAGAME(), 4);
}

TEST_F(NextTest, TwoQuickTapsMoveTheRoundOnOnce) {
    bed.launch();
    readyOn(SCENE_HUAZHUANG, 0);
    const int before = stars();
    tapButton("mainbtn_next");
    tapButton("mainbtn_next");
    EXPECT_EQ(stars(), before + 5);
    EXPECT_EQ(clicks(), 1u);
    bed.advance(1.6f);
    EXPECT_EQ(scene(), SCENE_ZHUANGBAN);
    EXPECT_EQ(curtains(), 1u);
    // Grey until the next screen is built behind the curtain.
    tapButton("mainbtn_next");
    EXPECT_EQ(scene(), SCENE_ZHUANGBAN);
    bed.advance(1.5f);
    EXPECT_FALSE(bar()->isNextBusy());
}

TEST_F(NextTest, GreyNextButtonIgnoresTaps) {
    bed.launch();
    readyOn(SCENE_CHECK, 1);
    button("mainbtn_next")->setColor(ButtonLayer::NEXT_BUSY_COLOR);
    tapButton("mainbtn_next");
    EXPECT_EQ(scene(), SCENE_CHECK);
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(NextTest, HomeOrMapTappedWhileTheSalonStepWaitsWins) {
    bed.launch();
    for (const char* target : {"mainbtn_home", "mainbtn_map"}) {
        readyOn(SCENE_HUAZHUANG, 0);
        tapButton("mainbtn_next");
        tapButton("mainbtn_set_on");
        bed.advance(0.5f);
        tapButton(target);
        const CURRENTSCENE chosen = scene();
        bed.advance(2.0f);
        EXPECT_EQ(scene(), chosen) << target;
        EXPECT_NE(scene(), SCENE_ZHUANGBAN) << target;
    }
}

TEST_F(NextTest, HomeAndMapButtonsCloseTheFanForgetThePartyAndChangeBehindTheCurtain) {
    bed.launch();
    const struct {
        const char* name;
        CURRENTSCENE to;
    } cases[] = {{"mainbtn_home", SCENE_HOME}, {"mainbtn_map", SCENE_MAP}};
    for (const auto& c : cases) {
        readyOn(SCENE_CHECK, 2);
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
    std::filesystem::remove(content.dir.path() + "common/mainbtn_map.png");
    bed.launch();
    readyOn(SCENE_CHECK, 2);
    openFan();
    // Off the button's centre, where only a box of the bar's button size reaches.
    bed.tap(onScreen("mainbtn_map") +
            engine::Vec2(buttonbartest::BUTTON_SIDE, buttonbartest::BUTTON_SIDE) * buttonScale() * 0.4f);
    bed.frame();
    EXPECT_EQ(scene(), SCENE_MAP);
}
