#include "support/HeadlessFixture.h"

#include "engine/particles/MotionStreak.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Streak : public testsupport::HeadlessTest {
protected:
    MotionStreak* add(float fadeTime, float minSegment) {
        MotionStreak* streak =
            MotionStreak::create(fadeTime, minSegment, 10, Color3(255, 200, 0), "no-such-streak.png");
        streak->setPosition(100, 100);
        bed.scene()->addChild(streak);
        return streak;
    }
};

TEST_F(Streak, RecordsAPointOnlyOnceItHasMovedTheMinimumSegment) {
    MotionStreak* streak = add(10, 5);
    bed.frame();
    ASSERT_EQ(streak->getPoints().size(), 1u);
    // Each step is measured from the last recorded point, not from the previous frame.
    struct Step {
        float x;
        size_t points;
    };
    for (const Step& step : {Step{103, 1}, Step{104.9f, 1}, Step{105, 2}, Step{106, 2}, Step{111, 3}, Step{90, 4}}) {
        streak->setPositionX(step.x);
        bed.frame();
        EXPECT_EQ(streak->getPoints().size(), step.points) << "at x = " << step.x;
    }
    EXPECT_EQ(streak->getPoints().back().position, Vec2(90, 100));
    EXPECT_EQ(streak->getPoints().front().position, Vec2(100, 100));
}

TEST_F(Streak, PointsFadeOutOverTheFadeTime) {
    MotionStreak* streak = add(0.5f, 1);
    for (int i = 0; i < 6; ++i) {
        streak->setPositionX(100 + 2.0f * float(i));
        bed.frame();
    }
    ASSERT_EQ(streak->getPoints().size(), 6u);
    const auto& points = streak->getPoints();
    EXPECT_NEAR(streak->getPointOpacity(points.back()), 1, 1e-6);
    EXPECT_LT(streak->getPointOpacity(points.front()), streak->getPointOpacity(points.back()));
    bed.advance(0.25f);
    EXPECT_NEAR(streak->getPointOpacity(streak->getPoints().back()), 0.5, 0.01);
    bed.advance(0.25f);
    EXPECT_TRUE(streak->getPoints().empty()) << "a streak at rest fades away completely";
    bed.advance(1.0f);
    EXPECT_TRUE(streak->getPoints().empty()) << "and records nothing new while it rests";
}

TEST_F(Streak, PointsStayInTheParentSpaceWhereTheyWereDrawn) {
    MotionStreak* streak = add(1, 1);
    bed.frame();
    streak->setPosition(300, 400);
    bed.frame();
    ASSERT_EQ(streak->getPoints().size(), 2u);
    EXPECT_EQ(streak->getPoints()[0].position, Vec2(100, 100));
    EXPECT_EQ(streak->getPoints()[1].position, Vec2(300, 400));
}

TEST_F(Streak, ResetStartsAFreshTrailAtTheCurrentPosition) {
    MotionStreak* streak = add(1, 1);
    bed.frame();
    streak->setPositionX(150);
    bed.frame();
    streak->reset();
    EXPECT_TRUE(streak->getPoints().empty());
    bed.frame();
    ASSERT_EQ(streak->getPoints().size(), 1u);
    EXPECT_EQ(streak->getPoints()[0].position, Vec2(150, 100));
}

TEST_F(Streak, MissingTextureGivesAPlainStreak) {
    MotionStreak* streak = add(1, 1);
    EXPECT_EQ(streak->getTexture(), nullptr);
    EXPECT_EQ(streak->getColor(), Color3(255, 200, 0));
    EXPECT_FLOAT_EQ(streak->getStrokeWidth(), 10);
}

} // namespace
