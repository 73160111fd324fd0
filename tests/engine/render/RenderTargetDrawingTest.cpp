/*
 * Draws into render textures and checks the result as a saved file, as an image in memory and as a
 * node in the window's frame. Drawing goes between begin or beginWithClear and end, and the
 * picture is read after end. The last test checks how the renderer maps window positions to
 * points.
 */
#include "RenderFixture.h"

#include "engine/base/Ref.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using rendertest::describe;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::solidTexture;

using RenderTargetDrawing = rendertest::RenderTest;

const Color4 RED(255, 0, 0, 255);
const Color4 BLUE(0, 0, 255, 255);

TEST_F(RenderTargetDrawing, ASavedPictureHoldsWhatWasDrawnOntoItsStartingContent) {
    RenderTexture* rt = RenderTexture::create(64, 48);
    Sprite* square = Sprite::createWithTexture(solidTexture(16, 16, RED));
    square->setAnchorPoint(Vec2::ZERO);
    square->setPosition(8, 24); // rows 8 … 23 from the top
    rt->beginWithClear(0, 0, 1, 1);
    rt->visitNode(square);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("look.png"));

    RefPtr<Image> saved(Image::createWithImageFile(bed.writablePath() + "look.png"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->getWidth(), 64);
    ASSERT_EQ(saved->getHeight(), 48);
    // The square spans y 24 to 40 of 48, so rows 8 to 23. The samples sit on both sides of its
    // edges: (23, 23) is its last pixel, (24, 23) the first to its right and (8, 24) the first
    // below it.
    EXPECT_EQ(saved->getPixel(8, 8), RED) << describe(saved->getPixel(8, 8));
    EXPECT_EQ(saved->getPixel(23, 23), RED);
    EXPECT_EQ(saved->getPixel(24, 23), BLUE);
    EXPECT_EQ(saved->getPixel(8, 24), BLUE);
    EXPECT_EQ(saved->getPixel(60, 2), BLUE);
}

TEST_F(RenderTargetDrawing, HalfTransparentDrawingOnATransparentPictureKeepsItsColour) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    Sprite* veil = Sprite::createWithTexture(solidTexture(8, 8, Color4(255, 128, 0, 255)));
    veil->setAnchorPoint(Vec2::ZERO);
    veil->setOpacity(128);
    rt->begin();
    rt->visitNode(veil);
    rt->end();
    const Color4 seen = rt->newImage()->getPixel(4, 4);
    // Plain blending onto transparent black would leave the red halved, near 128. The colour must
    // stay at 255 with the opacity held in alpha; the tolerance of 3 allows for rounding.
    EXPECT_TRUE(near(seen, Color4(255, 128, 0, 128), 3)) << describe(seen);
}

TEST_F(RenderTargetDrawing, ThePictureShowsInTheFrameAndFramesGoOnAfterIt) {
    Sprite* backdrop = Sprite::createWithTexture(solidTexture(20, 20, Color4(0, 255, 0, 255)));
    backdrop->setPosition(200, 40);
    bed.scene()->addChild(backdrop);
    // A frame is drawn before the render texture is used, so the later one shows that drawing
    // returns to the window afterwards.
    drawFrame();

    RenderTexture* rt = RenderTexture::create(32, 32);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    rt->setPosition(60, 60); // the picture centred there
    bed.scene()->addChild(rt);
    Image* frame = drawFrame();
    EXPECT_TRUE(near(pixelAt(*frame, 60, 60), RED));
    // The picture covers 44 to 76 on both axes, so 45 is just inside and 40 outside.
    EXPECT_TRUE(near(pixelAt(*frame, 45, 45), RED));
    EXPECT_EQ(pixelAt(*frame, 40, 60), Color4::BLACK);
    EXPECT_TRUE(near(pixelAt(*frame, 200, 40), Color4(0, 255, 0, 255)));
}

using Frame = rendertest::RenderTest;

TEST_F(Frame, WindowPositionsMapToPointsWithYUp) {
    EXPECT_EQ(renderer->windowToPoint(0, 0), Vec2(0, HEIGHT));
    EXPECT_EQ(renderer->windowToPoint(WIDTH, HEIGHT), Vec2(WIDTH, 0));
    // Window y counts down from the top: 80 becomes 320 - 80 = 240.
    EXPECT_EQ(renderer->windowToPoint(60, 80), Vec2(60, HEIGHT - 80));
}

} // namespace
