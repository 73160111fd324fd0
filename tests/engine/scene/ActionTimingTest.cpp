/*
 * Checks how actions spend time on a node, with the engine stepped in frames of 1/60 s unless a
 * test picks its own frame time. A table of cases drives one parameterised test that reads a value
 * halfway through an action and again at its end; the other tests cover sequences, repeats,
 * leftover time, splines, reversal and sprite frame animation. Tests start an action, advance a
 * number of frames and read the node back, so the expected numbers depend on exactly how many
 * frames have run since the start.
 */
#include "ActionFixture.h"

#include "engine/actions/Actions.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using ActionTiming = testsupport::ActionTest;

// One kind of action: how it is set up, what it changes, and where that value is halfway
// through and at the end.
struct TimedCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string name;
    // Runs before the action starts, so that relative actions and shortest-way turns begin from a
    // known state.
    std::function<void(Node*)> prepare;
    // A factory and not a finished action, because the table is built while tests are registered,
    // outside any test body.
    std::function<Action*()> make;
    std::function<float(const Node*)> read;
    // Must be even: the test runs n/2, then n/2 - 1, then 1 frames, which adds up to n only then.
    // With 31 it would run 15 + 14 + 1 = 30.
    int framesToEnd;
    float half;
    float end;
    // Applies to the halfway value only, as the end is compared exactly. The opacity rows pass 1,
    // since a value such as 127.5 falls between whole opacity steps.
    float halfTolerance = 0.01f;
};

float x(const Node* n) { return n->getPositionX(); }
float y(const Node* n) { return n->getPositionY(); }
float scaleX(const Node* n) { return n->getScaleX(); }
float scaleY(const Node* n) { return n->getScaleY(); }
// The angle is not wrapped while turning: going from 350 to 10 the short way reads 360 halfway,
// yet ends on 10 and not 370.
float rotation(const Node* n) { return n->getRotation(); }
float opacity(const Node* n) { return float(n->getOpacity()); }
void nothing(Node*) {}

std::vector<TimedCase> timedCases() {
    return {
        {"MoveTo", nothing,
         [] {
             return MoveTo::create(1, {100, 0});
         },
         x, 60, 50, 100},
        {"MoveBy", [](Node* n) { n->setPosition(0, 10); },
         [] {
             // From y = 10, half of -40 gives -10 and the whole gives -30, so a move that ignored
             // the starting position would fail.
             return MoveBy::create(0.5f, {0, -40});
         },
         y, 30, -10, -30},
        {"JumpByPeaksHalfway", nothing,
         [] {
             // The single hop is at its full height of 20 in the middle and back at 0 when it
             // lands.
             return JumpBy::create(1, {60, 0}, 20, 1);
         },
         y, 60, 20, 0},
        {"JumpToLandsBetweenHops", [](Node* n) { n->setPosition(10, 10); },
         [] {
             // With two hops the halfway point is a landing, so no hop height is added and only
             // the straight path from y = 10 to 0 shows: 5.
             return JumpTo::create(1, {0, 0}, 30, 2);
         },
         y, 60, 5, 0},
        {"ScaleToUniform", nothing, [] { return ScaleTo::create(0.5f, 2); }, scaleX, 30, 1.5f, 2},
        {"ScaleToPerAxis", nothing, [] { return ScaleTo::create(0.5f, 2, 3); }, scaleY, 30, 2, 3},
        {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 0.5f); }, scaleX, 60, 1.5f, 1},
        {"RotateTo", nothing, [] { return RotateTo::create(1, 90); }, rotation, 60, 45, 90},
        {"RotateToTurnsTheShortWay", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         rotation, 60, 360, 10},
        {"RotateToHalfTurnGoesClockwise", [](Node* n) { n->setRotation(180); }, [] { return RotateTo::create(1, 360); },
         rotation, 60, 270, 360},
        {"RotateByManyTurns", nothing, [] { return RotateBy::create(2, 720); }, rotation, 120, 360, 720},
        {"FadeTo", nothing, [] { return FadeTo::create(1, 55); }, opacity, 60, 155, 55, 1},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); }, opacity, 30, 127.5f, 255, 1},
        {"FadeOut", nothing, [] { return FadeOut::create(0.5f); }, opacity, 30, 127.5f, 0, 1},
        {"Delay", [](Node* n) { n->setPosition(7, 0); }, [] { return Delay::create(0.5f); }, x, 30, 7, 7},
        {"SequenceRunsStepsInTurn", nothing,
         [] {
             // Halfway is where the first step ends. x must then stay at 10 while the second step
             // moves only y.
             return Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})});
         },
         x, 60, 10, 10},
        {"SpawnLastsAsLongAsItsLongest", nothing,
         [] {
             // The scale is done at frame 30 and has to hold at 3 while the longer move keeps the
             // spawn running to frame 60.
             return Spawn::create({MoveTo::create(1, {100, 0}), ScaleTo::create(0.5f, 3)});
         },
         scaleX, 60, 3, 3},
        {"RepeatMovesOnEachRound", nothing,
         [] {
             // Four rounds of 15 frames. Each round starts where the one before stopped, so x is
             // 20 after two rounds and 40 after four.
             return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4);
         },
         x, 60, 20, 40},
        {"CardinalSplinePassesItsPoints", nothing,
         [] {
             // Three points make two equal stretches of time, so halfway falls on the middle point
             // (100, 0), where y is still 0.
             return CardinalSplineTo::create(1, {{0, 0}, {100, 0}, {100, 100}}, 0);
         },
         y, 60, 0, 100},
    };
}

class ActionTable : public testsupport::ActionTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(ActionTable, ReachesHalfwayThenEndsExactlyAtItsEndState) {
    const TimedCase& c = GetParam();
    c.prepare(node);
    node->runAction(c.make());
    frames(c.framesToEnd / 2);
    EXPECT_NEAR(c.read(node), c.half, c.halfTolerance);
    // Stops one frame short of the end, for example at 30 + 29 = 59 of 60, to show that the action
    // is still running there.
    frames(c.framesToEnd / 2 - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "done a frame early";
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Compared without tolerance: rounding in the summed frame times must not leak into the final
    // value.
    EXPECT_EQ(c.read(node), c.end);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionTable, ::testing::ValuesIn(timedCases()),
                         [](const auto& test) { return test.param.name; });

TEST_F(ActionTiming, InstantAndZeroLengthStepsRunTogetherInOneFrameInOrder) {
    std::vector<std::string> log;
    // Hidden at first, so that the second callback can tell whether Show has already run.
    node->setVisible(false);
    // The null entry near the end is passed over and does not cut the list short, which "last" in
    // the log proves.
    node->runAction(Sequence::create({
        CallBack::create([&] { log.push_back("first"); }),
        Show::create(),
        MoveTo::create(0, {5, 5}),
        CallBack::create(
            [&] { log.push_back(node->isVisible() && node->getPosition() == Vec2(5, 5) ? "saw both" : "early"); }),
        Repeat::create(CallBack::create([&] { log.push_back("again"); }), 3),
        Hide::create(),
        nullptr,
        Delay::create(0),
        CallBack::create([&] { log.push_back("last"); }),
    }));
    // Every step has zero length, so a single frame must be enough for the whole sequence.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "saw both", "again", "again", "again", "last"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CallBackAfterADelayFiresInTheFrameThatReachesIt) {
    struct Case {
        float delay;
        float frameTime;
        // Counted from 1, so a zero delay is expected to fire in frame 1.
        int frame;
    };
    const float f = testsupport::Headless::FRAME;
    // 50 frames of 0.01 s add up to a little less than 0.5 in floating point.
    for (Case c : {Case{0, f, 1}, Case{f, f, 1}, Case{0.1f, f, 6}, Case{0.5f, f, 30}, Case{1.5f, f, 90},
                   Case{0.5f, 0.01f, 50}}) {
        // Zero stands for "not fired yet", which cannot clash with a real frame because those
        // start at 1.
        int firedAt = 0;
        int frame = 0;
        node->runAction(Sequence::create({Delay::create(c.delay), CallBack::create([&] { firedAt = frame; })}));
        // The limit lies well above the largest expected frame, 90, so a callback that never fires
        // fails the test and does not hang it.
        while (firedAt == 0 && frame < 200) {
            // Counted up before the frame runs, so the callback stores the number of the frame it
            // fires in.
            ++frame;
            // The main loop is called directly because the frame time differs from case to case.
            Director::getInstance()->mainLoop(c.frameTime);
        }
        EXPECT_EQ(firedAt, c.frame) << "delay " << c.delay << " in frames of " << c.frameTime;
    }
}

TEST_F(ActionTiming, TimeLeftOverByAStepGoesToTheNextInTheSameFrame) {
    // Two frames are 1/30 s: the delay takes 1/40 s of it, the move the remaining 1/120 s.
    node->runAction(Sequence::create({Delay::create(1.0f / 40), MoveBy::create(1, {0, 120})}));
    frames(2);
    // At 120 units per second, the remaining 1/120 s moves the node by 1. If the leftover were
    // dropped, it would still be at 0.
    EXPECT_NEAR(node->getPositionY(), 1.0f, 1e-3f);
}

TEST_F(ActionTiming, RepeatRunsExactlyItsRoundsAndRestartsEachOne) {
    int rounds = 0;
    node->runAction(
        Repeat::create(Sequence::create({MoveBy::create(0.1f, {10, 0}), CallBack::create([&] { ++rounds; })}), 3));
    // One round is 0.1 s, or six frames; the callback has no length and adds nothing to it.
    frames(6);
    EXPECT_EQ(rounds, 1);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
    frames(12);
    EXPECT_EQ(rounds, 3);
    // Three rounds of 10 give exactly 30, as the last round ends on its exact target.
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Runs on past the end to show that a finished repeat does not fire again.
    frames(10);
    EXPECT_EQ(rounds, 3);
}

TEST_F(ActionTiming, RepeatForeverKeepsGoingAndCarriesTimeIntoTheNextRound) {
    int ticks = 0;
    node->runAction(RepeatForever::create(Sequence::create({Delay::create(0.1f), CallBack::create([&] { ++ticks; })})));
    // 600 frames are 10 s, which holds 100 rounds of 0.1 s. Over so many rounds, time lost at each
    // restart would add up and show in the count.
    frames(600);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTiming, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallBack::create([&] { ++calls; })));
    // A round without length uses up no time, so repeating until the frame's time was spent would
    // never finish. One round per frame is the rule.
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTiming, SpinnerOfTwoHalfTurnsKeepsTurningClockwise) {
    // The callback sets the angle back to 0, so each round again consists of two exact half turns,
    // both of which must go clockwise.
    node->runAction(RepeatForever::create(Sequence::create({
        RotateTo::create(1, 180),
        RotateTo::create(1, 360),
        CallBack::create([this] { node->setRotation(0); }),
    })));
    std::vector<float> seen;
    for (int quarter = 0; quarter < 6; ++quarter) {
        // Half a second at 180 degrees per second, which is a quarter turn.
        frames(30);
        seen.push_back(node->getRotation());
    }
    // The fourth reading is 0 and not 360, because the callback runs in the same frame that
    // completes the second half turn.
    const std::vector<float> expected{90, 180, 270, 0, 90, 180};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 0.01f) << i;
}

TEST_F(ActionTiming, CardinalSplineStartsAtItsFirstPointAndRoundsItsCorners) {
    const std::vector<Vec2> zigzag{{0, 0}, {60, 10}, {10, 20}, {60, 30}};
    auto* spline = CardinalSplineTo::create(3, zigzag, 0);
    EXPECT_EQ(spline->pointAt(0), zigzag[0]);
    // Four points make three equal stretches, so point i is passed at i / 3.
    for (size_t i = 1; i < zigzag.size(); ++i)
        EXPECT_TRUE(spline->pointAt(float(i) / 3).fuzzyEquals(zigzag[i], 1e-3f)) << i;
    // Tension 0 is Catmull-Rom; tension 1 runs straight between the points.
    EXPECT_TRUE(spline->pointAt(0.5f).fuzzyEquals({35.625f, 15}, 1e-3f));
    // 0.5 is the middle of the second stretch, from (60, 10) to (10, 20). Straight, that is their
    // mean (35, 15); with tension 0 the outer points count too, giving x = (-0 + 9 * 60 + 9 * 10 -
    // 60) / 16 = 35.625.
    EXPECT_TRUE(CardinalSplineTo::create(1, zigzag, 1)->pointAt(0.5f).fuzzyEquals({35, 15}, 1e-3f));

    node->runAction(spline);
    // One third of the 3 s run, which brings the node to the second point.
    frames(60);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(zigzag[1], 0.05f));
    frames(120);
    EXPECT_EQ(node->getPosition(), zigzag.back());
}

TEST_F(ActionTiming, ReversedActionsUndoTheOriginals) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.5f, {30, -20});
         }},
        {"JumpBy",
         [] {
             return JumpBy::create(0.5f, {30, 0}, 40, 2);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 4); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 270); }},
        {"Sequence",
         [] {
             return Sequence::create({MoveBy::create(0.2f, {10, 0}), RotateBy::create(0.3f, 45)});
         }},
        {"Spawn",
         [] {
             return Spawn::create({MoveBy::create(0.5f, {10, 0}), ScaleBy::create(0.25f, 3)});
         }},
        {"Ease",
         [] {
             return EaseIn::create(MoveBy::create(0.5f, {0, 50}), 3);
         }},
    };
    for (const Case& c : cases) {
        // Start values other than the defaults show that reversing leads back to where the node
        // was, and not merely to 0 or 1. They are set anew so that no case inherits rounding from
        // the last.
        node->setPosition(1, 2);
        node->setScale(1.5f);
        node->setRotation(10);
        FiniteTimeAction* action = c.make();
        // The cast leaves null as null, so the check below catches both an action without a
        // reverse and one of another kind.
        auto* reversed = dynamic_cast<FiniteTimeAction*>(action->reverse());
        ASSERT_NE(reversed, nullptr) << c.name;
        node->runAction(Sequence::create({action, reversed}));
        // Each action lasts 0.5 s, so there and back takes 60 frames; the extra one leaves room
        // for rounding.
        frames(61);
        EXPECT_TRUE(node->getPosition().fuzzyEquals({1, 2}, 1e-3f)) << c.name;
        EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-4f) << c.name;
        EXPECT_NEAR(node->getRotation(), 10, 1e-3f) << c.name;
    }
    // A move to a fixed target does not say where it came from, so it has no reverse.
    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
}

// A sprite frame on a texture of its own, so frames can be told apart by texture.
SpriteFrame* frameOfSize(int width) {
    // One row of pixels at four bytes each, so a width of 3 needs 12 bytes. The width later tells
    // which frame a sprite shows.
    std::vector<uint8_t> pixels(size_t(width) * 4, 255);
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, 1);
    return SpriteFrame::createWithTexture(Texture2D::createWithImage(image));
}

TEST_F(ActionTiming, FrameAnimationStepsThroughFramesAndPutsTheOriginalBack) {
    SpriteFrame* original = frameOfSize(1);
    std::vector<SpriteFrame*> frames3{frameOfSize(2), frameOfSize(3), frameOfSize(4)};
    // Holds a reference to each frame for the whole test, since the raw pointers in frames3 are
    // used again after earlier animations have ended.
    const std::vector<RefPtr<SpriteFrame>> held(frames3.begin(), frames3.end());
    Sprite* sprite = Sprite::createWithSpriteFrame(original);
    bed.scene()->addChild(sprite);
    auto shownWidth = [&] { return sprite->getContentSize().width; };

    // Three frames of 0.1 s played twice last 0.6 s, or 36 engine frames, which the loop below
    // samples every six.
    sprite->runAction(FrameAnimation::create(frames3, 0.1f, 2, true));
    std::vector<float> widths;
    for (int i = 0; i < 6; ++i) {
        frames(6);
        widths.push_back(shownWidth());
    }
    // Each boundary is reached after exactly six frames; the last frame gives way to the
    // original when the animation ends.
    EXPECT_EQ(widths, (std::vector<float>{3, 4, 2, 3, 4, 1}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    sprite->runAction(FrameAnimation::create(frames3, 0.1f, 1, false));
    frames(18);
    EXPECT_EQ(shownWidth(), 4) << "kept its last frame";

    // Stopping midway also restores, and a node that is no sprite just waits.
    sprite->runAction(FrameAnimation::create(frames3, 0.1f, 1, true));
    // One frame past the first boundary at six, so the second picture is showing.
    frames(7);
    EXPECT_EQ(shownWidth(), 3);
    sprite->stopAllActions();
    // Width 4 and not 1: what comes back is the frame shown when this animation started, left
    // there by the run before it.
    EXPECT_EQ(shownWidth(), 4);
    node->runAction(FrameAnimation::create(frames3, 0.1f, 1, true));
    frames(18);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

} // namespace
