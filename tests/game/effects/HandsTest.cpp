/*
 * Checks the tapping and sliding hands that HeadManager puts on the effect layer: where they
 * point, how they replace each other, how they animate and when they go away. HandsTest hangs its
 * targets on a moved and scaled board, so the expected places come out right only if the targets'
 * positions are converted to the world. The tests find the hands again by name among the layer's
 * children. The last test needs a real screen change and therefore runs on a launched game.
 */
#include "EffectsTestBed.h"
#include "app/AppTestBed.h"

#include "game/effects/HeadManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <utility>

using namespace partysalon;

using effectstest::EffectsTest;
using engine::Node;
using engine::Vec2;

namespace {

// Two targets on a board moved and scaled by 2; the first is scaled unevenly itself.
class HandsTest : public EffectsTest {
protected:
    HandsTest() {
        board->setPosition(100, 100);
        board->setScale(2);
        bed.scene()->addChild(board);
        // On the screen this is 100 + 2 x 50 = 200 and 100 + 2 x 20 = 140. The box of 100 x 50,
        // scaled by (1, 2) and then by the board's 2, covers 200 x 200, which puts its centre at
        // (300, 240).
        first->setPosition(50, 20);
        first->setContentSize(engine::Size(100, 50));
        first->setScale(1, 2);
        board->addChild(first);
        // On the screen 100 + 2 x 200 = 500 and 100 + 2 x 300 = 700.
        second->setPosition(200, 300);
        board->addChild(second);
    }
    static std::vector<Node*> hands(const char* name) { return layerChildrenNamed(name); }
    // Null for no hand and also for two or more, so a hand added beside an old one fails the same
    // check as a missing one.
    static Node* hand(const char* name) {
        const std::vector<Node*> found = hands(name);
        return found.size() == 1 ? found[0] : nullptr;
    }

    Node* board = Node::create();
    Node* first = Node::create();  // its box is centred on world (300, 240)
    Node* second = Node::create(); // at world (500, 700)
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST_F(HandsTest, EachNewHandReplacesTheOthers) {
    // Two nodes share the name, so removing just the first match would leave one behind.
    layer()->addChild(Node::create(), 0, HeadManager::TISHIQUAN_HEAD_NAME);
    layer()->addChild(Node::create(), 0, HeadManager::TISHIQUAN_HEAD_NAME);

    HeadManager::addClickHead(first, HEADPOSITION::HEADPOSITION_CENTER);
    EXPECT_TRUE(hands(HeadManager::TISHIQUAN_HEAD_NAME).empty());
    Node* tapping = hand(HeadManager::CLICK_HEAD_NAME);
    ASSERT_NE(tapping, nullptr);
    expectNear(tapping->getPosition(), Vec2(300, 240));
    expectNear(tapping->getAnchorPoint(), Vec2(0.25f, 0.7f));
    EXPECT_EQ(tapping->getLocalZOrder(), 101);
    // The hand takes the screen's scale, about 1.587, and not the board's 2 or the target's uneven
    // one.
    EXPECT_FLOAT_EQ(tapping->getScale(), smallScale());

    HeadManager::addClickHead(second, HEADPOSITION::HEADPOSITION_CENTER);
    ASSERT_NE(hand(HeadManager::CLICK_HEAD_NAME), nullptr);
    expectNear(hand(HeadManager::CLICK_HEAD_NAME)->getPosition(), Vec2(500, 700));

    HeadManager::addMoveHead(first, second);
    EXPECT_TRUE(hands(HeadManager::CLICK_HEAD_NAME).empty());
    Node* sliding = hand(HeadManager::MOVE_HEAD_NAME);
    ASSERT_NE(sliding, nullptr);
    // The slide starts at the first target's own position, whereas the tapping hand pointed at the
    // centre of its box, (300, 240).
    expectNear(sliding->getPosition(), Vec2(200, 140));
    expectNear(sliding->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(sliding->getLocalZOrder(), 101);
    EXPECT_FLOAT_EQ(sliding->getScale(), smallScale());

    HeadManager::addClickHead(first, HEADPOSITION::HEADPOSITION_CENTER);
    EXPECT_TRUE(hands(HeadManager::MOVE_HEAD_NAME).empty());
    EXPECT_EQ(hands(HeadManager::CLICK_HEAD_NAME).size(), 1u);

    HeadManager::removeClickHead();
    // No sliding hand is left at this point, so removing one that isn't there must do no harm.
    HeadManager::removeMoveHead();
    EXPECT_EQ(layer()->getChildrenCount(), 0u);
}

// Pointing at something by the screen's corner, the hand moves in just far enough that both its
// pictures stay wholly on the screen.
TEST_F(HandsTest, ATappingHandByTheScreensEdgeStaysWhollyOnIt) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Node* corner = Node::create();
    corner->setPosition(win.width - 2, win.height - 2);
    bed.scene()->addChild(corner);
    HeadManager::addClickHead(corner, HEADPOSITION::HEADPOSITION_CENTER);
    Node* tapping = hand(HeadManager::CLICK_HEAD_NAME);
    ASSERT_NE(tapping, nullptr);
    // head_click2.png, the wider picture, is 22 across; both are as tall.
    const float right = tapping->getPositionX() + 22 * 0.75f * smallScale();
    // With the anchor at a quarter of the width, 22 x 0.75 x 1.587 = 26.2 lies to the right of the
    // hand's position. It therefore has to stand 26.2 from the edge, though its target is 2 away.
    EXPECT_NEAR(right, win.width, 1e-2f);
    const engine::Rect box = tapping->getBoundingBox();
    EXPECT_LE(box.getMaxY(), win.height + 1e-2f);
    EXPECT_GE(box.getMinX(), 0);

    HeadManager::addClickHead(first, HEADPOSITION::HEADPOSITION_CENTER);
    expectNear(hand(HeadManager::CLICK_HEAD_NAME)->getPosition(), Vec2(300, 240)); // away from the edges
}

TEST_F(HandsTest, TheTappingHandAlternatesItsTwoPicturesEveryThreeTenths) {
    HeadManager::addClickHead(first, HEADPOSITION::HEADPOSITION_CENTER);
    auto* tapping = dynamic_cast<engine::Sprite*>(hand(HeadManager::CLICK_HEAD_NAME));
    ASSERT_NE(tapping, nullptr);
    // head_click1.png is 20 wide, head_click2.png 22.
    const std::pair<float, float> looks[] = {{0.05f, 20}, {0.35f, 22}, {0.65f, 20}, {0.95f, 22}, {1.25f, 20}};
    float now = 0;
    for (const auto& [at, width] : looks) {
        // The table holds times since the start, so the clock moves by the difference.
        bed.advance(at - now);
        now = at;
        EXPECT_EQ(tapping->getContentSize().width, width) << "at " << at;
    }
}

TEST_F(HandsTest, ASlidingHandPausedAtOpacityOneComesBackAtTheStartOfItsNextCycle) {
    HeadManager::addMoveHead(first, second);
    Node* sliding = hand(HeadManager::MOVE_HEAD_NAME);
    ASSERT_NE(sliding, nullptr);
    const Vec2 from(200, 140), to(500, 700);

    bed.advance(1.0f);
    // Opacity 1 is the pause mark; the hand is hidden as well, so that its return has to restore
    // both.
    sliding->setOpacity(1);
    sliding->setVisible(false);
    bed.advance(1.95f); // 2.95 s: nearly there
    EXPECT_EQ(sliding->getOpacity(), 1);
    // The slide goes on while paused. The way is about 635 long, and an even pace over 3 s would
    // still leave 10.6 here, so the limit of 5 also needs the slide to near its end sooner.
    EXPECT_LT(sliding->getPosition().distance(to), 5);

    bed.advance(0.1f); // 3.05 s: the next cycle has begun
    EXPECT_EQ(sliding->getOpacity(), 255);
    EXPECT_TRUE(sliding->isVisible());
    EXPECT_LT(sliding->getPosition().distance(from), sliding->getPosition().distance(to));

    // Only the pause mark brings it back.
    sliding->setOpacity(100);
    // Runs to 6.05 s, past the start of another cycle, which leaves an opacity of 100 alone.
    bed.advance(3.0f);
    EXPECT_EQ(sliding->getOpacity(), 100);
}

using HandsBehindTheCurtainTest = apptest::LaunchedGameTest;

TEST_F(HandsBehindTheCurtainTest, HandsPutUpWhileTheCurtainClosesAreRemovedWithTheOldScreen) {
    bed.launchToHome();
    Node* target = Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(target);
    // Both hands go through the same steps. The sliding one gets the same node as start and end,
    // since just its presence matters here.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {HeadManager::CLICK_HEAD_NAME, [&] { HeadManager::addClickHead(target, HEADPOSITION::HEADPOSITION_CENTER); }},
        {HeadManager::MOVE_HEAD_NAME, [&] { HeadManager::addMoveHead(target, target); }},
    };
    for (const auto& [name, putUp] : cases) {
        ScreenManager::getInstance()->changeScene(CURRENTSCENE::SCENE_MAP, true);
        bed.advance(0.3f);
        putUp(); // the old screen is still running under the closing curtain
        EXPECT_NE(EffectLayer::getInstance()->getChildByName(name), nullptr);
        bed.advance(0.35f); // 0.65 s: the old screen has been torn down
        EXPECT_EQ(EffectLayer::getInstance()->getChildByName(name), nullptr) << name;
        // The curtain is still up, so the hand went with the old screen and not at the end of the
        // whole change.
        EXPECT_NE(curtain(), nullptr);
        // Lets this change finish before the next hand's change begins.
        bed.advance(3.0f);
    }
}
