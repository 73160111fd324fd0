/*
 * Checks that the director draws on each main loop step by default and only on request once that
 * is switched off, using a renderer that merely counts frames.
 */
#include "support/HeadlessFixture.h"

#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct CountingRenderer : Renderer {
    int frames = 0;
    void beginFrame(const Color4&) override { ++frames; }
    void endFrame() override {}
};

using DirectorDrawing = testsupport::HeadlessTest;

TEST_F(DirectorDrawing, HostThatDrawsOnItsOwnScheduleGetsFramesOnlyWhenItAsks) {
    CountingRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    bed.scene();

    bed.advance(0.05f);
    // 0.05 s is three frames of 1/60 s.
    EXPECT_EQ(renderer.frames, 3) << "every frame by default";

    director->setDrawsEveryFrame(false);
    bed.advance(0.05f);
    EXPECT_EQ(renderer.frames, 3);
    // No time passes here, so the extra frame can come only from this call.
    director->drawScene();
    EXPECT_EQ(renderer.frames, 4) << "the host asks for a frame";

    director->reset();
    EXPECT_TRUE(director->drawsEveryFrame());
}

} // namespace
