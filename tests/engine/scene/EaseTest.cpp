/*
 * Checks that eases bend the progress of the action they wrap without changing its length or its
 * end state. A table compares each curve at a quarter and at half of its time, and the tests after
 * it cover overshoot inside a sequence, clamped opacity and reversal.
 */
#include "ActionFixture.h"

#include "engine/actions/Actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// An ease and the textbook values of its curve at t = 0.25 and 0.5 (0 and 1 are pinned).
struct EaseCase {
    std::string name;
    std::function<ActionEase*(ActionInterval*)> wrap;
    // A share of the whole change, not a position. It may leave the range 0 to 1, as the back
    // eases do.
    float quarter;
    float half;
};

std::vector<EaseCase> easeCases() {
    // With rate r, ease-in is t^r, ease-out is 1 - (1 - t)^r, and the first half of in-out is
    // (2t)^r / 2. Rate 5 at t = 0.25 thus gives 0.5^5 / 2 = 0.015625.
    return {
        {"EaseInSquare", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.0625f, 0.25f},
        {"EaseInCube", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0.015625f, 0.125f},
        {"EaseOutSquare", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.4375f, 0.75f},
        {"EaseOutCube", [](ActionInterval* a) { return EaseOut::create(a, 3); }, 0.578125f, 0.875f},
        {"EaseInOutSquare", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.125f, 0.5f},
        {"EaseInOutFifth", [](ActionInterval* a) { return EaseInOut::create(a, 5); }, 0.015625f, 0.5f},
        {"EaseBackInWindsUp", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0641366f, -0.0876975f},
        {"EaseBackOutOvershoots", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.8174103f, 1.0876975f},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.8232233f, 0.96875f},
    };
}

class Eases : public testsupport::ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eases, BendProgressAlongTheirCurveAndEndExactly) {
    const EaseCase& c = GetParam();
    ActionEase* ease = c.wrap(MoveBy::create(1, {100, 0}));
    EXPECT_EQ(ease->getDuration(), 1);
    node->runAction(ease);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * c.quarter, 1e-3f);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 100 * c.half, 1e-3f);
    frames(30);
    // The exponential formula alone gives 1 - 2^-10 at t = 1, which would stop the node near 99.9,
    // so the end has to be pinned.
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Curves, Eases, ::testing::ValuesIn(easeCases()),
                         [](const auto& test) { return test.param.name; });

using EaseComposition = testsupport::ActionTest;

TEST_F(EaseComposition, OvershootOfAnEasedSequenceCarriesIntoItsLastStep) {
    // Halfway through, back-out is past the end; the scale step shows the overshoot.
    node->runAction(EaseBackOut::create(Sequence::create({
        MoveBy::create(0.5f, {10, 0}),
        ScaleTo::create(0.5f, 2),
    })));
    frames(30);
    EXPECT_EQ(node->getPositionX(), 10);
    // The sequence is at 1.0877 of its 1 s, so its second half is at 1.0877 * 2 - 1 = 1.1754.
    // Scaling from 1 to 2 then reads 2.1754.
    EXPECT_NEAR(node->getScale(), 1 + (1.0876975f * 2 - 1), 1e-3f);
    frames(30);
    EXPECT_EQ(node->getScale(), 2);
}

TEST_F(EaseComposition, EasedFadeStaysWithinOpacityRange) {
    node->setOpacity(10);
    node->runAction(EaseBackIn::create(FadeTo::create(1, 200)));
    frames(15);
    // Back-in is at about -0.064 here, so the raw value is 10 - 0.064 * 190, or about -2.2. It has
    // to stop at 0 and not wrap round to a high opacity.
    EXPECT_EQ(node->getOpacity(), 0);
    frames(45);
    EXPECT_EQ(node->getOpacity(), 200);
}

TEST_F(EaseComposition, ReverseOfAnEaseInIsAnEaseOutOfTheReversedAction) {
    auto* reversed = dynamic_cast<EaseOut*>(EaseIn::create(MoveBy::create(1, {10, 0}), 3)->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getRate(), 3);
    node->runAction(reversed);
    frames(60);
    EXPECT_EQ(node->getPositionX(), -10);
}

} // namespace
