// A window smaller than the device screen, on SDL's offscreen driver: its frames are drawn at
// its own size, pictures of the screen at the device's.
#include "desktop/Screen.h"

#include "support/HeadlessFixture.h"

#include "engine/particles/NodeGrid.h"
#include "engine/particles/TileGrid.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using desktop::Screen;
using engine::Color4;

namespace {

const Color4 RED(255, 0, 0, 255);
const Color4 BLUE(0, 0, 255, 255);

engine::Sprite* square(const Color4& colour, const engine::Vec2& at, float side) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    engine::Image* image = engine::Image::create();
    image->initWithRawData(pixels.data(), 4, 4);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(image));
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(at);
    sprite->setScale(side / 4);
    return sprite;
}

// Row 0 of a picture is its top; y counts up from the bottom, as in the game.
Color4 pixelAt(const engine::Image& picture, float x, float y) {
    return picture.getPixel(int(x), picture.getHeight() - 1 - int(y));
}

class WindowFrame : public ::testing::Test {
protected:
    // No display here: the window goes to the offscreen driver, asked for by name.
    WindowFrame() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        screen = Screen::open(Screen::Kind::WINDOW, device, error);
        if (!screen) ADD_FAILURE() << "no window on the offscreen driver: " << error;
    }
    ~WindowFrame() override {
        screen.reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    const engine::Size device{1080, 1920};
    testsupport::Headless bed{device};
    std::unique_ptr<Screen> screen;
};

TEST_F(WindowFrame, IsDrawnAtTheWindowsSizeWhileAPictureIsDrawnAtTheDevices) {
    if (!screen) return;
    const engine::Size frame = screen->frameSize();
    ASSERT_LT(frame.width, device.width) << "the offscreen desktop is smaller than a phone screen";
    EXPECT_NEAR(frame.width / frame.height, device.width / device.height, 0.01);

    engine::Scene* scene = bed.scene();
    scene->addChild(square(RED, {100, 100}, 200));
    // The curtain's kind of node: its content goes through a layer, shown tile by tile.
    engine::NodeGrid* grid = engine::NodeGrid::create();
    grid->setGrid(engine::TileGrid::create({4, 4}));
    grid->addChild(square(BLUE, {600, 1400}, 200));
    scene->addChild(grid);

    screen->drawFrame(scene, nullptr);
    engine::Image* shown = screen->readFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getWidth(), int(frame.width));
    EXPECT_EQ(shown->getHeight(), int(frame.height));
    const float s = frame.width / device.width;
    EXPECT_EQ(pixelAt(*shown, 200 * s, 200 * s), RED);
    EXPECT_EQ(pixelAt(*shown, 700 * s, 1500 * s), BLUE) << "the layer's tiles are scaled with the frame";
    EXPECT_EQ(pixelAt(*shown, 900 * s, 1500 * s), Color4::BLACK);

    engine::Image* picture = screen->drawPicture(scene, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 1080);
    EXPECT_EQ(picture->getHeight(), 1920);
    EXPECT_EQ(pixelAt(*picture, 200, 200), RED);
    EXPECT_EQ(pixelAt(*picture, 700, 1500), BLUE);
    EXPECT_EQ(pixelAt(*picture, 900, 1500), Color4::BLACK);
    EXPECT_EQ(screen->readFrame()->getWidth(), int(frame.width)) << "the window's frame is left as it was";

    const engine::Vec2 clicked = screen->toDevice(int(700 * s), int(frame.height - 1500 * s));
    EXPECT_NEAR(clicked.x, 700, 1 / s + 1);
    EXPECT_NEAR(clicked.y, 1500, 1 / s + 1);
}

} // namespace
