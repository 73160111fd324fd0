/*
 * Checks when scheduled updates and keyed callbacks run, by stepping the fixture's clock and
 * counting calls. advance() turns seconds into frames, 60 to the second, and frame() runs a single
 * one. A node's callbacks need it to be in the scene and not paused, and the Director must not be
 * stopped.
 */
#include "support/HeadlessFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

using Scheduling = testsupport::HeadlessTest;

// Counts calls and adds up their time steps separately, so thirty short steps can be told from one
// long step.
struct Ticker : Node {
    int ticks = 0;
    float time = 0;
    void update(float dt) override {
        ++ticks;
        time += dt;
    }
};

TEST_F(Scheduling, UpdatesRunOncePerFrameOnlyWhileRunningAndNotPaused) {
    // The reference keeps the ticker alive while it has no parent: the frames run below drain the
    // pool that would otherwise free it.
    RefPtr<Ticker> ticker = createAutoreleased<Ticker>();
    ticker->scheduleUpdate();
    bed.advance(0.1f);
    EXPECT_EQ(ticker->ticks, 0) << "not on stage yet";

    // The earlier scheduleUpdate() is remembered, so joining the scene is enough to start the
    // updates.
    bed.scene()->addChild(ticker.get());
    bed.advance(0.5f);
    EXPECT_EQ(ticker->ticks, 30);
    EXPECT_NEAR(ticker->time, 0.5f, 1e-4f);

    // A pause keeps the schedule, and resume() continues it without another scheduleUpdate().
    ticker->pause();
    bed.advance(0.5f);
    EXPECT_EQ(ticker->ticks, 30);
    ticker->resume();
    bed.frame();
    EXPECT_EQ(ticker->ticks, 31);

    ticker->unscheduleUpdate();
    bed.frame();
    EXPECT_EQ(ticker->ticks, 31);
}

TEST_F(Scheduling, KeyedCallbacksKeepTheirIntervalAndEndWithCleanup) {
    Node* node = Node::create();
    bed.scene()->addChild(node);
    int everySecond = 0, once = 0, everyFrame = 0;
    node->schedule([&](float) { ++everySecond; }, 1.0f, "second");
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    node->schedule([&](float) { ++everyFrame; }, 0, "frame");

    bed.advance(0.5f);
    EXPECT_EQ(once, 1) << "fires in the frame where 0.5 s is reached";
    bed.advance(2.5f);
    // 0.5 + 2.5 = 3 seconds have passed: three calls at one second each, and 3 * 60 = 180 for the
    // interval of 0, which means every frame.
    EXPECT_EQ(everySecond, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(everyFrame, 180);

    node->unschedule("frame");
    bed.frame();
    EXPECT_EQ(everyFrame, 180);

    // Removal with cleanup drops the remaining timer; two more seconds would otherwise bring two
    // more calls.
    node->removeFromParent();
    bed.advance(2);
    EXPECT_EQ(everySecond, 3);
}

TEST_F(Scheduling, ACallbackMayUnscheduleItselfAndScheduleOthers) {
    Node* node = Node::create();
    bed.scene()->addChild(node);
    std::vector<int> calls;
    node->schedule(
        [&](float) {
            calls.push_back(1);
            // The callback goes on using its captures after removing itself, so the scheduler has
            // to keep a running callback alive until it returns.
            node->unschedule("first");
            node->schedule([&](float) { calls.push_back(2); }, 0, "second");
        },
        0, "first");
    bed.advance(3 * testsupport::Headless::FRAME);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2})) << "a timer added in a frame starts next frame";
}

TEST_F(Scheduling, AStoppedDirectorRunsNoFrames) {
    auto* ticker = createAutoreleased<Ticker>();
    bed.scene()->addChild(ticker);
    ticker->scheduleUpdate();
    Director::getInstance()->stopAnimation();
    bed.advance(1);
    EXPECT_EQ(ticker->ticks, 0);
    Director::getInstance()->startAnimation();
    bed.frame();
    // One frame gives one tick: the second spent stopped is not made up for.
    EXPECT_EQ(ticker->ticks, 1);
}

} // namespace
