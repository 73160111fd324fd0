/*
 * Makes and shares the offscreen renderers, builds one-colour pictures and measures frames for the
 * render tests. SetUp hands the shared renderer to the Director, drawFrame runs a frame and reads
 * it back, and the pixel helpers translate between window points, with y up, and image rows,
 * counted from the top.
 */
#include "RenderFixture.h"

#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

using namespace engine;

namespace rendertest {

SdlRenderer* sharedRenderer(const Size& size) {
    // Never destroyed: see the header.
    static auto* renderers = new std::map<std::pair<int, int>, SdlRenderer*>();
    const auto key = std::make_pair(int(size.width), int(size.height));
    auto found = renderers->find(key);
    if (found != renderers->end()) return found->second;
    // The map takes over ownership from the smart pointer. A null result is stored as well, so a
    // failed start is not tried again for that size.
    SdlRenderer* made = SdlRenderer::create(SdlRenderer::Mode::OFFSCREEN, size).release();
    renderers->emplace(key, made);
    return made;
}

Texture2D* solidTexture(int width, int height, const Color4& color) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return Texture2D::createWithImage(image);
}

std::string writePicture(const std::string& folder, const std::string& name, int width, int height,
                         const Color4& color) {
    std::string path = folder + name;
    solidTexture(width, height, color)->getImage()->saveToFile(path);
    return path;
}

Color4 pixelAt(const Image& frame, float x, float y) {
    // Flips y: in a frame 320 high, y 40.5 is row 319 - 40 = 279. The point must lie inside the
    // window, as y 320 would give row -1.
    return frame.getPixel(int(std::floor(x)), frame.getHeight() - 1 - int(std::floor(y)));
}

int countPixels(const Image& frame, const Rect& area, const std::function<bool(const Color4&)>& test) {
    int count = 0;
    for (int row = 0; row < frame.getHeight(); ++row) {
        // Testing centres keeps neighbouring areas with whole-number edges apart: x 70 to 120
        // takes the centres 70.5 to 119.5, exactly 50 columns.
        const float y = float(frame.getHeight() - 1 - row) + 0.5f;
        if (y < area.getMinY() || y > area.getMaxY()) continue;
        for (int x = 0; x < frame.getWidth(); ++x) {
            const float cx = float(x) + 0.5f;
            if (cx < area.getMinX() || cx > area.getMaxX()) continue;
            if (test(frame.getPixel(x, row))) ++count;
        }
    }
    return count;
}

bool near(const Color4& a, const Color4& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
        std::abs(a.a - b.a) <= tolerance;
}

std::string describe(const Color4& c) {
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return out.str();
}

void RenderTest::SetUp() {
    renderer = sharedRenderer(Size(WIDTH, HEIGHT));
    // The skip returns from SetUp and keeps the test body from running, so neither the Director
    // nor a test is given a null renderer.
    if (!renderer) GTEST_SKIP() << "no OpenGL renderer: " << SdlRenderer::lastError();
    Director::getInstance()->setRenderer(renderer);
}

Image* RenderTest::drawFrame() {
    bed.frame();
    return renderer->readPixels();
}

} // namespace rendertest
