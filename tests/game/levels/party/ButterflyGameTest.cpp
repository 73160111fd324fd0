// The butterfly game on the pack's layouts: the field's flood fill, the tap rule and its score,
// closing up and refilling, the rest after a removal, the hint's search, the guided start, the
// twenty seconds of play and the result.
#include "PartyTestBed.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEButterFlyNode.h"
#include "game/levels/party/QIRAGAMEButterFlyView.h"

#include <array>
#include <string>

using namespace partysalon;

using engine::Node;
using partytest::PartyTest;

namespace {

using Field = std::array<const char*, QIRAGAMEButterFlyView::ROWS>;

// openGame sets the pointer that the other helpers dereference, so a test calls it first and stops
// if it returns null. Tests then lay out a known field, tap cells and read the score, the grid and
// the nodes.
class ButterflyGame : public PartyTest {
protected:
    // The field has risen in and the guided start (or the countdown) has begun.
    QIRAGAMEButterFlyView* openGame(bool hintSeen) {
        // Set before the view opens, because it picks the start: true gives the countdown with
        // taps refused, false the guided start with taps taken at once.
        DataManager::getInstance()->set_hudie_tishi(hintSeen);
        game = open<QIRAGAMEButterFlyView>(CURRENTSCENE::SCENE_BUTTERFLY, 2);
        if (game) bed.advance(1.2f + 0.75f + 0.1f);
        return game;
    }
    // Every cell's butterfly and grid value take the field's colour.
    void lay(const Field& field) {
        // Characters are digits, so '3' - '0' gives type 3. Each row string needs at least COLUMNS
        // of them. Grid and butterfly are set separately and must agree; a cell without a
        // butterfly gets its grid value alone.
        for (int r = 0; r < QIRAGAMEButterFlyView::ROWS; ++r) {
            for (int c = 0; c < QIRAGAMEButterFlyView::COLUMNS; ++c) {
                const int type = field[size_t(r)][c] - '0';
                game->setGrid(r, c, type);
                if (QIRAGAMEButterFlyNode* butterfly = game->butterflyAt(r, c)) butterfly->setType(type);
            }
        }
    }
    // The assertion leaves this helper and not the calling test, which runs on after a missing
    // butterfly with the failure recorded.
    void tapCell(int row, int column) {
        QIRAGAMEButterFlyNode* butterfly = game->butterflyAt(row, column);
        ASSERT_NE(butterfly, nullptr) << row << ", " << column;
        bed.tap(butterfly->getChildByName(QIRAGAMEButterFlyNode::LAYOUT_NODE)->convertToWorldSpace({0, 0}));
    }
    // Counts nodes under the field, whereas filledCells counts non-zero grid values. The two
    // differ during a refill.
    size_t butterflies() { return find(game->getUINode(), QIRAGAMEButterFlyView::FIELD)->getChildrenCount(); }
    int filledCells() const {
        int filled = 0;
        for (int r = 0; r < QIRAGAMEButterFlyView::ROWS; ++r)
            for (int c = 0; c < QIRAGAMEButterFlyView::COLUMNS; ++c) filled += game->getGrid(r, c) != 0;
        return filled;
    }
    static Node* hand() { return EffectLayer::getInstance()->getChildByName(HeadManager::CLICK_HEAD_NAME); }
    // Looks through the game's direct children and gives null until the result has opened.
    QIRAGAMEButterFlyEndView* result() const {
        for (Node* child : game->getChildren())
            if (auto* view = dynamic_cast<QIRAGAMEButterFlyEndView*>(child)) return view;
        return nullptr;
    }

    QIRAGAMEButterFlyView* game = nullptr;
};

} // namespace

TEST_F(ButterflyGame, TheFieldFillsAllFortyEightCellsInThreeColours) {
    ASSERT_NE(openGame(true), nullptr);
    EXPECT_EQ(butterflies(), 48u);
    EXPECT_EQ(filledCells(), 48);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c) {
            QIRAGAMEButterFlyNode* butterfly = game->butterflyAt(r, c);
            ASSERT_NE(butterfly, nullptr);
            EXPECT_EQ(butterfly->getType(), game->getGrid(r, c));
            // Cells lie 113 apart across and 96 down, with row 0 on top: column 5 is at x 565 and
            // row 7 at y -672.
            EXPECT_FLOAT_EQ(butterfly->getPositionX(), float(c) * 113);
            EXPECT_FLOAT_EQ(butterfly->getPositionY(), -float(r) * 96);
        }
}

// (0, 5) and (1, 0) follow each other in memory but are no neighbours.
TEST_F(ButterflyGame, ALoneButterflyScoresOneAPairTwoAndNeitherJoinsAcrossTheEndOfARow) {
    ASSERT_NE(openGame(true), nullptr);
    // Outlasts the four-second countdown, before which taps are refused.
    bed.advance(4.1f);
    ASSERT_TRUE(game->getactive());
    // In a flat array (0, 5) is index 5 and (1, 0) index 6. Were they joined, the first tap would
    // find a group of three ones and free it; instead it scores 1, and the pair in row 1 adds 2 to
    // make 3.
    lay({"232321", "113232", "232323", "323232", "232323", "323232", "232323", "323232"});
    tapCell(0, 5);
    EXPECT_EQ(game->getscore(), 1);
    EXPECT_EQ(played("hulaquanshibai.mp3"), 1u);
    tapCell(1, 0);
    EXPECT_EQ(game->getscore(), 3);
    EXPECT_EQ(played("hulaquanshibai.mp3"), 2u);
    EXPECT_EQ(played("hulaquanchenggong.mp3"), 0u);
    EXPECT_EQ(filledCells(), 48) << "nothing was set free";
    // A miss brings no rest, unlike a removal.
    EXPECT_TRUE(game->getactive());
}

TEST_F(ButterflyGame, AGroupOfFiveFliesAwayAndTheFieldIsFullAgainHalfASecondLater) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(4.1f);
    // The ones form an L: three across row 0 and two more below in column 0, five in all.
    lay({"111232", "132323", "123232", "232323", "323232", "232323", "323232", "232323"});
    // Collected before the tap, while the cells still hold their old butterflies: 48 less the five
    // of the group leaves 43.
    std::vector<Node*> stay;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c)
            if (!((r == 0 && c <= 2) || (c == 0 && r <= 2))) stay.push_back(game->butterflyAt(r, c));
    // The layer may already hold other nodes, so the test compares the growth and not the total.
    const size_t effectsBefore = EffectLayer::getInstance()->getChildrenCount();
    tapCell(0, 1);
    EXPECT_EQ(game->getscore(), 5);
    EXPECT_EQ(played("hulaquanchenggong.mp3"), 1u);
    EXPECT_EQ(EffectLayer::getInstance()->getChildrenCount(), effectsBefore + 5) << "five fly away";
    Node* field = find(game->getUINode(), QIRAGAMEButterFlyView::FIELD);
    for (Node* butterfly : stay) EXPECT_EQ(butterfly->getParent(), field);
    // The 43 that stayed and five others are already under the field, although the grid still has
    // empty cells until the refill ends.
    EXPECT_EQ(butterflies(), 48u);
    EXPECT_LT(filledCells(), 48);
    bed.advance(0.55f);
    EXPECT_EQ(filledCells(), 48);
    // The column closed up: the butterfly from row 3 of column 0 is now in row 0.
    EXPECT_EQ(game->getGrid(0, 0), 2);
    // Column 1 lost just its top cell, so the 3 from row 1 moves up into row 0.
    EXPECT_EQ(game->getGrid(0, 1), 3);
}

TEST_F(ButterflyGame, TapsDoNothingForHalfASecondAfterARemoval) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(4.1f);
    // The second group lies in columns the first one's refill leaves alone.
    lay({"111232", "323232", "232323", "323232", "232323", "323232", "232111", "323232"});
    tapCell(0, 0);
    ASSERT_EQ(game->getscore(), 3);
    // Halfway through the rest the tap on the second group is ignored. The same tap after another
    // 0.3 seconds, 0.55 in all, adds its three.
    bed.advance(0.25f);
    tapCell(6, 4);
    EXPECT_EQ(game->getscore(), 3);
    bed.advance(0.3f);
    ASSERT_TRUE(game->getactive());
    tapCell(6, 4);
    EXPECT_EQ(game->getscore(), 6);
}

// The rest after a group freed just before the end would otherwise outlast the end and let
// the taps up to the result count toward the stars.
TEST_F(ButterflyGame, AfterTheClockEndsNoTapScoresEvenWhenAGroupWasFreedJustBefore) {
    ASSERT_NE(openGame(true), nullptr);
    bed.advance(4.1f);
    ASSERT_TRUE(game->getactive());
    // Stops 0.2 seconds before the end whatever time has already been played, so the removal's
    // rest runs past the end.
    bed.advance(QIRAGAMEButterFlyView::PLAY_SECONDS - game->getelapsed() - 0.2f);
    lay({"111232", "323232", "232323", "323232", "232323", "323232", "232111", "323232"});
    tapCell(0, 0);
    ASSERT_EQ(game->getscore(), 3);
    // Passes both the end of the clock and the end of the rest, so a refused tap can no longer be
    // put down to the rest.
    bed.advance(0.2f + QIRAGAMEButterFlyView::REST_AFTER_REMOVAL + 0.05f);
    ASSERT_EQ(result(), nullptr) << "the result is still a moment away";
    EXPECT_FALSE(game->getactive());
    // Both taps would count in a running game: (6, 4) is in a group of three and (0, 0) is alone,
    // which would take the score from 3 to 7.
    lay({"323232", "232323", "323232", "232323", "323232", "232323", "232111", "323232"});
    tapCell(6, 4);
    tapCell(0, 0);
    EXPECT_EQ(game->getscore(), 3);
    bed.advance(1.0f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getCount(), 0) << "a star for every ten butterflies: three make none";
}

TEST_F(ButterflyGame, TheHintLooksOnlyAtTheMiddleOfTheField) {
    ASSERT_NE(openGame(true), nullptr);
    // The groups of three or more touch the top and bottom rows but stay clear of the middle,
    // where the cells form pairs.
    lay({"111211", "221122", "112211", "221122", "112211", "221122", "112222", "221122"});
    // Clears a hand that may already be showing, so the check below sees just what this search
    // does.
    HeadManager::removeClickHead();
    EXPECT_FALSE(game->isDieGame(true)) << "groups outside rows 2-5, columns 2-3 are not looked at";
    EXPECT_EQ(hand(), nullptr);
    // A single changed cell, (3, 2), joins the pairs in rows 2 and 4 with two more twos in row 3:
    // a group of seven reaching into the middle. The search now returns true and shows the hand.
    lay({"112211", "221122", "112211", "222122", "112211", "221122", "112211", "221122"});
    EXPECT_TRUE(game->isDieGame(true));
    EXPECT_NE(hand(), nullptr);
}

TEST_F(ButterflyGame, TheGuidedStartEndsWithTheFirstFreedGroupThenTwentySecondsOfPlayEndInTheResult) {
    ASSERT_NE(openGame(false), nullptr);
    EXPECT_TRUE(game->getactive());
    // The three threes at the top left are the group to free; the tap must also mark the hint as
    // seen and start the countdown.
    lay({"333211", "221122", "112211", "221122", "112211", "221122", "112211", "221122"});
    tapCell(0, 0);
    EXPECT_TRUE(DataManager::getInstance()->get_hudie_tishi());
    EXPECT_FALSE(game->getactive());
    GameActionView* countdown = nullptr;
    for (Node* child : game->getChildren())
        if (auto* view = dynamic_cast<GameActionView*>(child)) countdown = view;
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getChildByName(GameActionView::GRAY_LAYER_NAME)->getOpacity(), 0) << "the field stays bright";
    // 3.9 and then 0.2 seconds bracket the four-second countdown, leaving about 0.1 seconds of
    // play already gone when the hand is checked.
    bed.advance(3.9f);
    EXPECT_FALSE(game->getactive());
    bed.advance(0.2f);
    EXPECT_TRUE(game->getactive());
    Node* minutes = find(find(game->getUINode(), "clock"), "fenzhen");
    bed.advance(10.0f);
    // Half of the twenty seconds is half a turn. At 18 degrees a second the extra 0.1 seconds adds
    // about 2, within the tolerance of 5.
    EXPECT_NEAR(minutes->getRotation(), 180, 5);
    // Play stands at about 19.9 seconds here and 20.2 after the next step, on either side of the
    // end. The result follows within another second.
    bed.advance(9.8f);
    EXPECT_TRUE(game->getactive());
    bed.advance(0.3f);
    EXPECT_FALSE(game->getactive());
    EXPECT_EQ(result(), nullptr);
    bed.advance(1.0f);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(game->getscore(), 3) << "the guided group alone";
    EXPECT_EQ(result()->getCount(), 0);
}

TEST_F(ButterflyGame, TheCountdownRunsFourSecondsAfterTheFieldWhenTheHintWasSeen) {
    ASSERT_NE(openGame(true), nullptr);
    EXPECT_FALSE(game->getactive());
    // 3.8 and then 4.1 seconds bracket the end of the countdown, whose sound must have started
    // once by then.
    bed.advance(3.8f);
    EXPECT_EQ(played("daoshu.mp3"), 1u);
    EXPECT_FALSE(game->getactive());
    bed.advance(0.3f);
    EXPECT_TRUE(game->getactive());
}
