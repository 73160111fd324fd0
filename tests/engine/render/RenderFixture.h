// Render tests draw through the real offscreen renderer (SDL's OpenGL back end on Mesa) and
// read the frame back. One renderer per frame size lives for the whole process: SDL starts
// once, and what Mesa allocates stays reachable until exit instead of showing as leaks.
#pragma once

#include "support/HeadlessFixture.h"

#include "engine/math/Rect.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
class Texture2D;
}

namespace rendertest {

// The renderer of that frame size, made on first use; null when OpenGL cannot be had.
engine::SdlRenderer* sharedRenderer(const engine::Size& size);

// A width × height texture of one colour, autoreleased.
engine::Texture2D* solidTexture(int width, int height, const engine::Color4& color);
// A PNG of one colour in `folder`; returns its full path.
std::string writePicture(const std::string& folder, const std::string& name, int width, int height,
                         const engine::Color4& color);

// The pixel of the frame at a window point (y up).
engine::Color4 pixelAt(const engine::Image& frame, float x, float y);
// How many pixels whose centres lie inside `area` (window points) pass the test.
int countPixels(const engine::Image& frame, const engine::Rect& area,
                const std::function<bool(const engine::Color4&)>& test);
// Colours equal within `tolerance` per channel.
bool near(const engine::Color4& a, const engine::Color4& b, int tolerance = 2);
std::string describe(const engine::Color4& c);

// A 240 × 320 window drawn on a black background.
class RenderTest : public ::testing::Test {
protected:
    static constexpr float WIDTH = 240;
    static constexpr float HEIGHT = 320;

    void SetUp() override;

    // Runs one frame (updates, actions, drawing) and reads it back.
    engine::Image* drawFrame();
    bool isBlack(const engine::Color4& c) const { return c.r < 8 && c.g < 8 && c.b < 8; }

    testsupport::Headless bed{engine::Size(WIDTH, HEIGHT)};
    engine::SdlRenderer* renderer = nullptr;
};

} // namespace rendertest
