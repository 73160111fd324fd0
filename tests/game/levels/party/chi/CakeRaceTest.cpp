// The cake race on the pack's layouts: pastries dragged to the girl's mouth with the bite
// point, the friend's steady pace and her finish window, the last piece deciding the race,
// the stars of a loss, eaten pastries that can no longer be picked up, and the hand that shows
// the way to the mouth while the child eats nothing.
#include "levels/party/PartyTestBed.h"

#include "game/stage/EffectLayer.h"
#include "game/effects/HeadManager.h"
#include "game/levels/party/GameActionView.h"
#include "game/levels/party/QIRAGAMEButterFlyEndView.h"
#include "game/levels/party/QIRAGAMEChiView.h"
#include "game/toolkit/DropView.h"

#include "engine/scene/Sprite.h"
#include "game/state/GameRandom.h"

#include <algorithm>

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using partytest::PartyTest;

namespace {

class CakeRace : public PartyTest {
protected:
    // Past the countdown: the race has begun.
    void startRace(long seed = 14) {
        DataManager::getInstance()->set_tangguo_tishi(true);
        game = open<QIRAGAMEChiView>(CURRENTSCENE::SCENE_CHI, 4);
        ASSERT_NE(game, nullptr);
        GameRandom::seed(seed);
        for (int frame = 0; frame < 60 * 8 && !game->getactive(); ++frame) bed.frame();
        ASSERT_TRUE(game->getactive());
    }
    Node* copy() const {
        Node* marker = EffectLayer::getInstance()->getChildByName(EffectLayer::DRAG_MARKER_NAME);
        return marker && marker->isVisible() ? marker : nullptr;
    }
    // Picks the pastry up and brings her bite point to the girl's mouth; false when the finger
    // picked nothing there.
    bool eat(Node* pastry) {
        const int before = game->geteaten();
        bed.touchDown(centreOf(pastry));
        if (!copy()) {
            bed.touchUp(centreOf(pastry));
            return false;
        }
        bed.advance(0.6f);
        auto* sprite = static_cast<engine::Sprite*>(copy());
        const engine::Size size = sprite->getContentSize();
        const Vec2 offset(-0.3f * size.width * sprite->getScaleX(), 0.3f * size.height * sprite->getScaleY());
        bed.touchMove(mouth() - offset);
        bed.touchUp(mouth() - offset);
        return game->geteaten() == before + 1;
    }
    // Feeds the girl the first pastry under the finger, from the front.
    bool eatOne() {
        for (Node* pastry : find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT)->getChildren())
            if (pastry->getOpacity() == 255 && pastry->isVisible() && eat(pastry)) return true;
        return false;
    }
    Vec2 mouth() const { return centreOf(find(game->getUINode(), QIRAGAMEChiView::MOUTH_TARGET)); }
    static Node* hand() { return EffectLayer::getInstance()->getChildByName(HeadManager::MOVE_HEAD_NAME); }
    static Vec2 fingertip(const Node* hand) {
        return EffectLayer::getInstance()->convertToWorldSpace(hand->getPosition());
    }
    static Vec2 worldOf(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Where the sliding hand's fingertip starts and how near the mouth it comes, watched for a
    // while; it starts over where it began.
    struct HandPath {
        Vec2 start;
        float nearest = 1e9f;
    };
    HandPath followHand(float seconds) {
        HandPath path;
        float farthest = -1;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            if (!hand()) break;
            const Vec2 tip = fingertip(hand());
            const float toMouth = tip.distance(mouth());
            path.nearest = std::min(path.nearest, toMouth);
            if (toMouth > farthest) {
                farthest = toMouth;
                path.start = tip;
            }
            bed.frame();
        }
        return path;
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
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(eatOne()) << i;
    while (game->getfriendEaten() < 11) bed.frame();
    ASSERT_TRUE(eatOne());
    EXPECT_EQ(game->geteaten(), 12);
    EXPECT_FALSE(game->getactive());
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
    EXPECT_NE(DropView::getActiveDropNode(), eaten);
    bed.touchUp(centreOf(eaten));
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
    EXPECT_TRUE(pastry->isVisible());
    EXPECT_EQ(pastry->getOpacity(), 255);
}

TEST_F(CakeRace, TheFirstVisitOpensWithTheInstructionsAndTheirCloseStartsTheCountdown) {
    DataManager::getInstance()->set_tangguo_tishi(false);
    game = open<QIRAGAMEChiView>(CURRENTSCENE::SCENE_CHI, 4);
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
    for (Node* child : game->getChildren()) counting = counting || dynamic_cast<GameActionView*>(child) != nullptr;
    EXPECT_TRUE(counting) << "the countdown runs";
    for (int frame = 0; frame < 60 * 6 && !game->getactive(); ++frame) bed.frame();
    EXPECT_TRUE(game->getactive());
    EXPECT_TRUE(DataManager::getInstance()->get_tangguo_tishi());
}

// The hand slides from the last pastry still on the plate, in the plate's order, to the mouth:
// at once when the race starts, again every 4 s, gone with each bite and at the race's end.
TEST_F(CakeRace, TheHintHandShowsTheWayToTheMouthEveryFourSecondsWhileNothingIsEaten) {
    startRace();
    bed.frame();
    Node* first = hand();
    ASSERT_NE(first, nullptr) << "shown at the first frame of play";
    Node* pieces = find(game->plate(1), QIRAGAMEChiView::PIECES_ROOT);
    Node* last = pieces->getChildren().back();
    const HandPath path = followHand(3.5f);
    EXPECT_LT(path.nearest, 3) << "it reaches the mouth";
    EXPECT_LT(path.start.distance(worldOf(last)), 1) << "from the last pastry";
    EXPECT_EQ(hand(), first);
    bed.advance(0.6f);
    EXPECT_NE(hand(), first) << "shown again after 4 s";

    ASSERT_TRUE(eat(last));
    EXPECT_EQ(hand(), nullptr) << "a bite takes it away";
    bed.advance(4 - 0.2f);
    EXPECT_EQ(hand(), nullptr) << "and the wait begins again";
    bed.advance(0.3f);
    ASSERT_NE(hand(), nullptr);
    Node* nowLast = pieces->getChildren()[pieces->getChildrenCount() - 2];
    EXPECT_LT(followHand(3.5f).start.distance(worldOf(nowLast)), 1) << "from the pastry now last on the plate";

    bed.advance(25);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(hand(), nullptr) << "gone with the race";
}
