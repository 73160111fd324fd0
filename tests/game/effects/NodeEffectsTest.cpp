/*
 * Runs effects that act on a node or cover the screen and checks positions, scales, opacities and
 * percents at chosen moments of simulated time. A test puts its node into the bed's scene, calls
 * an EffectManager function, moves the clock with bed.advance or bed.frame, and reads the node
 * again. Many sample times lie slightly before or after a phase change, so frame rounding does not
 * tip the check. Effects that cover the screen return no node here and are found as sprites on the
 * shared layer.
 */
#include "EffectsTestBed.h"

#include "game/effects/EffectManager.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "game/state/GameRandom.h"

#include <cmath>
#include <cstdlib>

using namespace partysalon;

using effectstest::EffectsTest;
using engine::Node;
using engine::Vec2;

namespace {

class NodeEffectsTest : public EffectsTest {
protected:
    // Attaches the node to the scene, so the returned pointer is borrowed. The default spot is off
    // the origin, which makes an effect that wrongly resets a position to zero show up.
    Node* onScreen(const Vec2& at = Vec2(100, 200)) {
        Node* node = Node::create();
        node->setPosition(at);
        bed.scene()->addChild(node);
        return node;
    }
    // Filters the layer's direct children in child order. The vector is a snapshot, so ask again
    // once time has passed: an effect may have removed its sprite by then.
    static std::vector<Node*> sprites() {
        std::vector<Node*> found;
        for (Node* child : layer()->getChildren())
            if (dynamic_cast<engine::Sprite*>(child)) found.push_back(child);
        return found;
    }
};

} // namespace

TEST_F(NodeEffectsTest, PercentToStepsEveryTenthOfASecondWithinZeroAndAHundred) {
    struct Case {
        float from, target, duration;
        std::vector<float> values; // every new percent, in order
    };
    // The step is the distance divided by the number of tenths: 0 to 50 in 1 s gives ten steps of
    // 5. From 90 to 130 the step is 4, so 94 and 98 are followed by 102, held at 100; from 10 to
    // -30 it is -4, so 6 and 2 are followed by -2, held at 0. A duration under a tenth still makes
    // one full step.
    const Case cases[] = {
        {20, 70, 0.05f, {70}},
        {0, 50, 1.0f, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {0, 70, 0.7f, {10, 20, 30, 40, 50, 60, 70}},
        {90, 130, 1.0f, {94, 98, 100}},
        {10, -30, 1.0f, {6, 2, 0}},
    };
    for (const Case& c : cases) {
        engine::LoadingBar* bar = engine::LoadingBar::create();
        bed.scene()->addChild(bar);
        bar->setPercent(c.from);
        std::vector<float> seen;
        // Records a percent only when it differs from the last one seen, or from the start value
        // while nothing is recorded. Steps that stay at a limit therefore add no entry.
        auto look = [&] {
            if (bar->getPercent() != (seen.empty() ? c.from : seen.back())) seen.push_back(bar->getPercent());
        };
        EffectManager::percentTo(bar, c.target, c.duration);
        // Looks once before any frame runs, to catch a step made inside the call itself.
        look();
        for (int frame = 0; frame < 90; ++frame) {
            bed.frame();
            look();
        }
        // Must stop the test on a mismatch, because the loop below indexes the expected values by
        // the recorded count.
        ASSERT_EQ(seen.size(), c.values.size()) << c.from << " to " << c.target << " in " << c.duration;
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.values[i], 1e-3f) << i;
        bar->removeFromParent();
    }
}

TEST_F(NodeEffectsTest, StepsFollowOneAnotherATenthOfASecondApart) {
    engine::LoadingBar* bar = engine::LoadingBar::create();
    bed.scene()->addChild(bar);
    bar->setPercent(0);
    EffectManager::percentTo(bar, 100, 0.5f);
    bed.advance(0.05f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 20);
    bed.advance(0.1f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    bed.advance(0.3f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
}

TEST_F(NodeEffectsTest, LeavingThenEnteringTheSameWayEndsWhereTheCharacterStood) {
    const Vec2 home(100, 200);
    const float S_w = 1080 / smallScale();
    const float S_h = 1920 / smallScale();
    // Indexed by the enumerator's value, so the order left, right, top, bottom must match
    // ENTER_DIRECTOR counted from 0.
    const Vec2 away[] = {{-S_w, 0}, {S_w, 0}, {0, S_h}, {0, -S_h}};
    for (int direction = int(ENTER_DIRECTOR::ENTER_LEFT); direction <= int(ENTER_DIRECTOR::ENTER_BOTTOM); ++direction) {
        Node* character = onScreen(home);
        const Vec2 out = away[direction];

        // Hidden beforehand so that the check below proves OutRole shows the character before
        // moving it.
        character->setVisible(false);
        EffectManager::OutRole(character, ENTER_DIRECTOR(direction), 0.5f);
        EXPECT_TRUE(character->isVisible());
        bed.advance(0.3f);
        const Vec2 gone = character->getPosition() - home;
        // The dot product is positive when the movement points the same way as the offset. Going
        // left, both x values are negative and their product is positive, so one check serves all
        // four directions.
        EXPECT_GT(gone.x * out.x + gone.y * out.y, 0) << "leaves toward direction " << direction;
        bed.advance(0.25f);
        EXPECT_FALSE(character->isVisible());
        EXPECT_NEAR(character->getPositionX(), home.x, 1e-2f);
        EXPECT_NEAR(character->getPositionY(), home.y, 1e-2f);

        // Relies on OutRole having put the hidden character back home: EnterRole takes the current
        // position as the goal and starts one screen offset away from it, before any frame runs.
        EffectManager::EnterRole(character, ENTER_DIRECTOR(direction), 0.5f);
        EXPECT_TRUE(character->isVisible());
        EXPECT_NEAR(character->getPositionX(), home.x + out.x, 1e-2f);
        EXPECT_NEAR(character->getPositionY(), home.y + out.y, 1e-2f);
        bed.advance(0.55f);
        EXPECT_NEAR(character->getPositionX(), home.x, 1e-2f) << "direction " << direction;
        EXPECT_NEAR(character->getPositionY(), home.y, 1e-2f) << "direction " << direction;
    }
}

// The value 4 is one past the four directions above. Neither call may move the character, and
// OutRole must not hide it later either, hence the wait beyond the 0.5 s duration.
TEST_F(NodeEffectsTest, AnyOtherDirectionOnlyShowsTheCharacter) {
    Node* character = onScreen();
    character->setVisible(false);
    EffectManager::EnterRole(character, ENTER_DIRECTOR(4), 0.5f);
    EXPECT_TRUE(character->isVisible());
    character->setVisible(false);
    EffectManager::OutRole(character, ENTER_DIRECTOR(4), 0.5f);
    EXPECT_TRUE(character->isVisible());
    bed.advance(0.6f);
    EXPECT_TRUE(character->isVisible());
    EXPECT_EQ(character->getPosition(), Vec2(100, 200));
}

TEST_F(NodeEffectsTest, BlinkPauseIsDrawnOncePerCallAndKeptForEveryBlink) {
    Node* a = onScreen();
    Node* b = onScreen();
    // Seed before the calls, and call for a before b, since each call takes the next draw. The
    // pause is 2.5 s plus a tenth per unit of the remainder, and a cycle adds 0.1 s of showing: b
    // repeats every 2.8 s, so its second show starts at 2.8 + 2.7 = 5.5 s.
    GameRandom::seed(7); // the first two draws are 0 and 2 modulo 3: pauses of 2.5 s and 2.7 s
    EffectManager::addZhaYan(a);
    EffectManager::addZhaYan(b);
    // Cycles: a shows over 2.5 … 2.6 and 5.1 … 5.2; b over 2.7 … 2.8 and 5.5 … 5.6.
    struct Look {
        float at;
        bool aShown, bShown;
    };
    const Look looks[] = {{0.1f, false, false},  {2.45f, false, false}, {2.55f, true, false},  {2.65f, false, false},
                          {2.75f, false, true},  {2.85f, false, false}, {5.05f, false, false}, {5.15f, true, false},
                          {5.45f, false, false}, {5.55f, false, true}};
    float now = 0;
    for (const Look& look : looks) {
        // The table holds absolute times while advance takes a span, so the time already passed is
        // subtracted.
        bed.advance(look.at - now);
        now = look.at;
        GameRandom::next(); // other draws in between change nothing
        EXPECT_EQ(a->isVisible(), look.aShown) << "at " << look.at;
        EXPECT_EQ(b->isVisible(), look.bShown) << "at " << look.at;
    }
}

TEST_F(NodeEffectsTest, PressSquashStopsTheNodesOtherActionsAndSettlesOnTheGivenScale) {
    Node* button = onScreen();
    EffectManager::playShake(button);
    bed.advance(0.2f);
    // Kept for the last check: the squash must leave the angle where the wobble had brought it,
    // neither turning further nor going back to 0.
    const float turned = button->getRotation();
    EXPECT_NE(turned, 0);

    EffectManager::playToFlatToInit(button, 2, 3);
    bed.advance(0.1f);
    // The squash is relative to the given scale: first 1.1 times the width and 0.7 times the
    // height (2.2 and 2.1), then 0.9 and 1.1 times (1.8 and 3.3), then exactly 2 and 3.
    EXPECT_NEAR(button->getScaleX(), 2.2f, 0.05f);
    EXPECT_NEAR(button->getScaleY(), 2.1f, 0.05f);
    bed.advance(0.1f);
    EXPECT_NEAR(button->getScaleX(), 1.8f, 0.05f);
    EXPECT_NEAR(button->getScaleY(), 3.3f, 0.05f);
    bed.advance(0.15f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 2);
    EXPECT_FLOAT_EQ(button->getScaleY(), 3);
    EXPECT_FLOAT_EQ(button->getRotation(), turned) << "the wobble was stopped";
}

TEST_F(NodeEffectsTest, BlackFadeCoversTheScreenFromHalfASecondToOneAndAHalfAndThenLeaves) {
    EffectManager::addZhuanChang();
    ASSERT_EQ(sprites().size(), 1u);
    Node* black = sprites()[0];
    EXPECT_EQ(black->getLocalZOrder(), 200);
    EXPECT_EQ(black->getPosition(), Vec2(540, 960));
    // The scales are 1080 / 10 and 1920 / 10, which stretches a 10 by 10 picture over the whole
    // screen around its centre.
    EXPECT_FLOAT_EQ(black->getScaleX(), 108);
    EXPECT_FLOAT_EQ(black->getScaleY(), 192);
    EXPECT_EQ(black->getOpacity(), 0);

    bed.advance(0.52f);
    EXPECT_EQ(black->getOpacity(), 255);
    bed.advance(0.95f); // 1.47 s
    EXPECT_EQ(black->getOpacity(), 255);
    bed.advance(0.3f);
    EXPECT_GT(black->getOpacity(), 0);
    EXPECT_LT(black->getOpacity(), 255);
    bed.advance(0.25f); // 2.02 s
    // Asks the layer again instead of reading the old pointer, which may dangle once the sprite
    // has been removed.
    EXPECT_TRUE(sprites().empty());
}

// Samples the flash at its start (opacity 100), near a peak at 0.05 s and after its removal by
// 0.22 s. The two divisors, 40 and 80, are the picture's sides, so width and height need different
// scales.
TEST_F(NodeEffectsTest, CameraFlashFlickersTwiceOverTheWholeScreenWithItsSound) {
    EffectManager::addPrintScreen();
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"printscreen/xiangji.mp3"});
    ASSERT_EQ(sprites().size(), 1u);
    Node* flash = sprites()[0];
    EXPECT_EQ(flash->getLocalZOrder(), 200);
    EXPECT_FLOAT_EQ(flash->getScaleX(), 1080.0f / 40);
    EXPECT_FLOAT_EQ(flash->getScaleY(), 1920.0f / 80);
    EXPECT_EQ(flash->getOpacity(), 100);
    bed.advance(0.05f);
    EXPECT_GT(flash->getOpacity(), 230);
    bed.advance(0.17f);
    EXPECT_TRUE(sprites().empty());
}

// Both effects run side by side on one clock. The start scales are checked before any frame, so a
// pop-in cannot flash at full size first.
TEST_F(NodeEffectsTest, PopInOvershootsAndPopOutSwellsBeforeBothSettleInHalfASecond) {
    Node* popIn = onScreen();
    Node* popOut = onScreen();
    EffectManager::playBySmallToBig(popIn, 2, 3);
    EffectManager::playByBigToSmall(popOut, 2, 3);
    EXPECT_EQ(popIn->getScaleX(), 0);
    EXPECT_EQ(popIn->getScaleY(), 0);
    EXPECT_EQ(popOut->getScaleX(), 2);
    EXPECT_EQ(popOut->getScaleY(), 3);

    bed.advance(0.1f); // back-in first pulls away from its target
    EXPECT_GT(popOut->getScaleX(), 2);
    bed.advance(0.35f); // 0.45 s: back-out is still past its target, the pop-out not yet gone
    EXPECT_GT(popIn->getScaleX(), 2);
    EXPECT_GT(popIn->getScaleY(), 3);
    EXPECT_GT(popOut->getScaleX(), 0);
    bed.advance(0.07f);
    EXPECT_FLOAT_EQ(popIn->getScaleX(), 2);
    EXPECT_FLOAT_EQ(popIn->getScaleY(), 3);
    EXPECT_FLOAT_EQ(popOut->getScaleX(), 0);
    EXPECT_FLOAT_EQ(popOut->getScaleY(), 0);
}

// The first swing covers 15 degrees and the later ones 30, all in half a second, so each sample
// falls at a turning point. The tolerance of one degree absorbs a frame that lands just beside it.
TEST_F(NodeEffectsTest, ShakeSwingsToMinusAndPlusFifteenDegreesEveryHalfSecondForever) {
    Node* badge = onScreen();
    EffectManager::playShake(badge);
    const float swings[] = {-15, 15, -15, 15, -15};
    for (float angle : swings) {
        bed.advance(0.5f);
        EXPECT_NEAR(badge->getRotation(), angle, 1.0f);
    }
}
