// The cake race on the pack's layouts: pastries dragged to the girl's mouth with the bite
// point, the friend's steady pace and her finish window, the last piece deciding the race,
// the stars of a loss, and eaten pastries that can no longer be picked up.
#include "party/PartyTestBed.h"

#include "game/app/EffectLayer.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/toolkit/DropView.h"

#include "engine/scene/Sprite.h"

using engine::Node;
using engine::Vec2;
using partytest::PartyTest;

namespace {

// The game pointer stays null until a test opens the race, through startRace or by itself, so
// eatOne and result may be called only after that.
class CakeRace : public PartyTest {
protected:
    // Past the countdown: the race has begun.
    void startRace(long seed = 14) {
        // Marks the instructions as seen, so the view goes on to the countdown without waiting for
        // a tap.
        DataManager::getInstance()->set_tangguo_tishi(true);
        game = open<QIRAGAMEChiView>(SCENE_CHI, 4);
        ASSERT_NE(game, nullptr);
        // Seeded before the race begins, so that draws from this generator repeat for the same
        // seed.
        srand48(seed);
        // Gives the countdown at most 480 frames, 8 s at 60 frames a second, and stops on the
        // first active frame so that little race time is lost.
        for (int frame = 0; frame < 60 * 8 && !game->getactive(); ++frame) bed.frame();
        ASSERT_TRUE(game->getactive());
    }
    // Returns the picture carried by the finger, or null when the marker is absent or hidden,
    // which means nothing was picked up.
    Node* copy() const {
        Node* marker = EffectLayer::getInstance()->getChildByName(EffectLayer::DRAG_MARKER_NAME);
        return marker && marker->isVisible() ? marker : nullptr;
    }
    // Picks up the first pastry under the finger, from the front, and feeds it to the girl.
    bool eatOne() {
        Node* pieces = find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT);
        for (Node* pastry : pieces->getChildren()) {
            // Eaten pastries stay on the plate with opacity 0, so they have to be passed over
            // here.
            if (pastry->getOpacity() != 255 || !pastry->isVisible()) continue;
            const int before = game->geteaten();
            bed.touchDown(centreOf(pastry));
            // The touch picked nothing up, so the finger is lifted before the next pastry is
            // tried.
            if (!copy()) {
                bed.touchUp(centreOf(pastry));
                continue;
            }
            // Lets any pick-up movement end before the copy's size and scale are read.
            bed.advance(0.6f);
            auto* sprite = static_cast<engine::Sprite*>(copy());
            const engine::Size size = sprite->getContentSize();
            // The bite point lies up and to the left of the copy's middle. A copy of 100 x 80 at
            // scale 1 gives (-30, 24), so the finger is released 30 to the right of the mouth's
            // centre and 24 below it.
            const Vec2 offset(-0.3f * size.width * sprite->getScaleX(), 0.3f * size.height * sprite->getScaleY());
            const Vec2 mouth = centreOf(find(game->getUINode(), QIRAGAMEChiView::MOUTH_TARGET));
            bed.touchMove(mouth - offset);
            bed.touchUp(mouth - offset);
            return game->geteaten() == before + 1;
        }
        return false;
    }
    QIRAGAMEButterFlyEndView* result() const {
        for (Node* child : game->getChildren())
            if (auto* view = dynamic_cast<QIRAGAMEButterFlyEndView*>(child)) return view;
        return nullptr;
    }

    QIRAGAMEChiView* game = nullptr;
};

} // namespace

TEST_F(CakeRace, TheFriendFinishesBetweenFifteenAndTwentySecondsAndALossWithNothingEatenGivesNoStars) {
    for (long seed : {1L, 5L, 9L}) {
        startRace(seed);
        const float interval = game->getFriendInterval();
        EXPECT_GE(interval, 1.25f - 1e-4f);
        EXPECT_LE(interval, 20.0f / 12 + 1e-4f);
        // At an interval of 1.25 s this stops at 14.9 s, after the eleventh piece at 13.75 s and
        // just before the twelfth at 15 s; the next step passes it.
        bed.advance(12 * interval - 0.1f);
        EXPECT_EQ(game->getfriendEaten(), 11) << seed;
        bed.advance(0.2f);
        EXPECT_EQ(game->getfriendEaten(), 12) << seed;
        EXPECT_FALSE(game->getactive());
        bed.advance(0.5f + 1 + 0.1f);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(result()->getCount(), 0);
    }
}

TEST_F(CakeRace, TheTwelfthPieceAgainstElevenWinsAndTheFriendStopsAtOnce) {
    startRace();
    // Each piece is held for 0.6 s, so eleven take about 7 s, well before the friend's eleventh at
    // 13.75 s or later.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(eatOne()) << i;
    while (game->getfriendEaten() < 11) bed.frame();
    // The friend has just had her eleventh and needs at least 1.25 s for the next, which leaves
    // room for one 0.6 s hold.
    ASSERT_TRUE(eatOne());
    EXPECT_EQ(game->geteaten(), 12);
    EXPECT_FALSE(game->getactive());
    // Longer than the slowest interval of 1.67 s, so a friend still eating would reach twelve.
    bed.advance(3);
    EXPECT_EQ(game->getfriendEaten(), 11);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getCount(), 10);
}

TEST_F(CakeRace, ALossAfterOnePieceGivesThreeStarsAndAnEatenPastryCannotBePickedUp) {
    startRace();
    Node* pieces = find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT);
    ASSERT_TRUE(eatOne());
    Node* eaten = nullptr;
    for (Node* pastry : pieces->getChildren())
        if (pastry->getOpacity() == 0) eaten = pastry;
    ASSERT_NE(eaten, nullptr);
    bed.advance(0.5f);
    bed.touchDown(centreOf(eaten));
    // Compared with this pastry and not with null, since another one under the same point may
    // rightly be picked up.
    EXPECT_NE(DropView::getActiveDropNode(), eaten);
    bed.touchUp(centreOf(eaten));
    // Covers the friend's longest race of 20 s and the wait for the result view.
    bed.advance(25);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getCount(), 3);
}

TEST_F(CakeRace, APastryDroppedAwayFromTheMouthGoesBackAndIsNotEaten) {
    startRace();
    Node* pastry = find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT)->getChildren().back();
    bed.drag(centreOf(pastry), {900, 1700}, 0.3f);
    bed.advance(0.5f);
    EXPECT_EQ(game->geteaten(), 0);
    // Visible and at full opacity is also what eatOne asks of a pastry it may pick up.
    EXPECT_TRUE(pastry->isVisible());
    EXPECT_EQ(pastry->getOpacity(), 255);
}

TEST_F(CakeRace, TheFirstVisitOpensWithTheInstructionsAndTheirCloseStartsTheCountdown) {
    DataManager::getInstance()->set_tangguo_tishi(false);
    game = open<QIRAGAMEChiView>(SCENE_CHI, 4);
    ASSERT_NE(game, nullptr);
    bed.advance(1.3f);
    Node* line = findTagged(find(game->getUINode(), "dhk_root"), "text", QIRAGAMEChiView::INSTRUCTION_LINE);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->getParent()->isVisible());
    bed.advance(5);
    EXPECT_FALSE(game->getactive()) << "no race before the line is closed";
    bed.tap({540, 960});
    bed.advance(0.5f);
    bool counting = false;
    // The countdown is recognised by its type among the view's children.
    for (Node* child : game->getChildren()) counting = counting || dynamic_cast<GameActionView*>(child) != nullptr;
    EXPECT_TRUE(counting) << "the countdown runs";
    for (int frame = 0; frame < 60 * 6 && !game->getactive(); ++frame) bed.frame();
    EXPECT_TRUE(game->getactive());
    // Once closed, the instructions count as seen, the state startRace sets by hand.
    EXPECT_TRUE(DataManager::getInstance()->get_tangguo_tishi());
}
