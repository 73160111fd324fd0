// The window's pacing against a clock the test moves: game time follows real time in 1/60 s
// frames, with a bounded catch-up.
#include "desktop/FramePacer.h"

#include <gtest/gtest.h>

using desktop::FramePacer;
using namespace std::chrono_literals;

namespace {

class Pacing : public ::testing::Test {
protected:
    // Plays until `seconds` of real time have passed, each drawn frame costing `drawing`;
    // returns the frames of game time run.
    int playFor(std::chrono::duration<double> seconds, FramePacer::Duration drawing) {
        const FramePacer::Duration end = now + std::chrono::duration_cast<FramePacer::Duration>(seconds);
        int frames = 0;
        while (now < end) {
            frames += pacer.nextFrames();
            now += drawing;
        }
        return frames;
    }

    FramePacer::Duration now{0};
    FramePacer pacer{[this] { return now; }, [this](FramePacer::Duration d) { now += d; }};
};

TEST_F(Pacing, AFastLoopRunsOneFrameForEachSixtiethOfASecond) {
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(pacer.nextFrames(), 1);
        now += 2ms;
    }
    EXPECT_NEAR(std::chrono::duration<double>(now).count(), 1.0, 1.0 / 60) << "it slept the rest of each frame";
}

TEST_F(Pacing, SlowDrawingRunsSeveralFramesForEachOneDrawnSoTheGameKeepsItsSpeed) {
    EXPECT_NEAR(playFor(3s, 50ms), 3 * 60, 3);
    EXPECT_EQ(pacer.nextFrames(), 3);
    // Drawing slower than the bound: the game runs at the bound's speed and falls no further behind.
    playFor(1s, 500ms);
    EXPECT_EQ(playFor(2s, 500ms), 4 * FramePacer::MAX_CATCH_UP_FRAMES);
}

TEST_F(Pacing, AfterAStallTheLostTimeIsGivenUpNotRushedThrough) {
    pacer.nextFrames();
    now += 2s;
    EXPECT_EQ(pacer.nextFrames(), FramePacer::MAX_CATCH_UP_FRAMES);
    now += 1ms;
    EXPECT_EQ(pacer.nextFrames(), 1);
    EXPECT_EQ(playFor(1s, 1ms), 60);
}

} // namespace
