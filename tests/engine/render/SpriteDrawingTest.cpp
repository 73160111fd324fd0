/*
 * Draws sprites in small known scenes and checks where their pixels land and in which colour:
 * placement, tint and opacity, blending, rotation and scale, texture rects and flips, picture
 * updates and the order of children. Each test adds its sprites to the fixture's scene, draws a
 * frame and samples points whose expected colour can be worked out by hand. Colours are mostly
 * compared with a small tolerance for rounding in the renderer, while untouched background must be
 * exactly black.
 */
#include "RenderFixture.h"

#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace engine;

namespace {

using rendertest::countPixels;
using rendertest::describe;
using rendertest::near;
using rendertest::pixelAt;
using rendertest::solidTexture;

using SpriteDrawing = rendertest::RenderTest;

const Color4 RED(255, 0, 0, 255);
const Color4 BLUE(0, 0, 255, 255);

TEST_F(SpriteDrawing, FillsExactlyItsBoxWithItsPicture) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(20, 10, RED));
    sprite->setPosition(100, 100); // centred: x 90 … 110, y 95 … 105
    bed.scene()->addChild(sprite);
    Image* frame = drawFrame();
    ASSERT_EQ(frame->getWidth(), int(WIDTH));
    ASSERT_EQ(frame->getHeight(), int(HEIGHT));
    EXPECT_TRUE(near(pixelAt(*frame, 100, 100), RED));
    // Corner samples use pixel centres: the box starts at (90, 95), so its first pixel has its
    // centre at (90.5, 95.5).
    EXPECT_TRUE(near(pixelAt(*frame, 90.5f, 95.5f), RED)) << "bottom-left corner pixel";
    EXPECT_TRUE(near(pixelAt(*frame, 109.5f, 104.5f), RED)) << "top-right corner pixel";
    const auto red = [](const Color4& c) { return near(c, RED); };
    // The box of 20 × 10 holds 200 pixels. An exact count over the whole window rules out both
    // gaps and spill, which single samples could miss.
    EXPECT_EQ(countPixels(*frame, Rect(0, 0, WIDTH, HEIGHT), red), 200) << "nothing outside the box";
    EXPECT_EQ(pixelAt(*frame, 5, 5), Color4::BLACK);
}

TEST_F(SpriteDrawing, ColourAndOpacityMultiplyThePicture) {
    struct Case {
        Color3 color;
        uint8_t opacity;
        Color4 expected; // over black
    };
    // Over black, a channel ends as picture × colour × opacity: 255 × 64 / 255 gives 64 for the
    // red case. Opacity 0 must leave no trace.
    const Case cases[] = {
        {Color3::WHITE, 255, Color4::WHITE},
        {Color3(0, 255, 0), 255, Color4(0, 255, 0, 255)},
        {Color3::WHITE, 128, Color4(128, 128, 128, 255)},
        {Color3(255, 0, 0), 64, Color4(64, 0, 0, 255)},
        {Color3::WHITE, 0, Color4::BLACK},
    };
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, Color4::WHITE));
    sprite->setPosition(50, 50);
    bed.scene()->addChild(sprite);
    // The same sprite is reused, so each new colour and opacity must take effect in the next frame
    // without the sprite being added again.
    for (const Case& c : cases) {
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        const Color4 seen = pixelAt(*drawFrame(), 50, 50);
        EXPECT_TRUE(near(seen, c.expected)) << "opacity " << int(c.opacity) << ": " << describe(seen);
    }
}

TEST_F(SpriteDrawing, HalfTransparentPicturesBlendOverWhatIsBelow) {
    Sprite* below = Sprite::createWithTexture(solidTexture(10, 10, BLUE));
    Sprite* above = Sprite::createWithTexture(solidTexture(10, 10, Color4(255, 0, 0, 128)));
    // Both have the same z order, so the one added later is drawn on top. Swapping the two would
    // hide the red behind opaque blue.
    for (Sprite* s : {below, above}) {
        s->setPosition(30, 30);
        bed.scene()->addChild(s);
    }
    const Color4 seen = pixelAt(*drawFrame(), 30, 30);
    // Red contributes 255 × 128 / 255 = 128, and the blue below keeps the remaining 127 parts of
    // 255.
    EXPECT_TRUE(near(seen, Color4(128, 0, 127, 255))) << describe(seen);
}

TEST_F(SpriteDrawing, RotationAndScalePlaceThePictureAboutItsAnchor) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(40, 10, RED));
    sprite->setPosition(120, 160);
    sprite->setRotation(90); // clockwise: the long side stands up
    sprite->setScale(2);     // 20 wide, 80 high
    bed.scene()->addChild(sprite);
    Image* frame = drawFrame();
    // The turned picture covers x 110 to 130 and y 120 to 200. These points lie at its centre and
    // one or two points inside its edges.
    for (auto [x, y] : {std::pair{120.0f, 160.0f}, {120, 198}, {120, 122}, {111, 160}, {129, 160}})
        EXPECT_TRUE(near(pixelAt(*frame, x, y), RED)) << x << ", " << y;
    // Four points lie two points beyond the edges. The last, (150, 165), would be red if the scale
    // were applied but not the rotation, since the picture would then cover x 80 to 160 and y 150
    // to 170.
    for (auto [x, y] : {std::pair{120.0f, 202.0f}, {120, 118}, {132, 160}, {108, 160}, {150, 165}})
        EXPECT_EQ(pixelAt(*frame, x, y), Color4::BLACK) << x << ", " << y;
}

TEST_F(SpriteDrawing, TheTextureRectAndFlipsChooseWhichPixelsShow) {
    // Left half red, right half blue; the top row of the right half green.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Raw rows start at the top, so y 0 is the top row here although y points up in the
            // window. The green strip makes a vertical flip visible, and the two halves a
            // horizontal one.
            const Color4 c = x < 10 ? RED : (y == 0 ? Color4(0, 255, 0, 255) : BLUE);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), 20, 10);
    Texture2D* texture = Texture2D::createWithImage(image);

    Sprite* whole = Sprite::createWithTexture(texture);
    whole->setAnchorPoint(Vec2::ZERO);
    whole->setPosition(10, 10);
    Sprite* mirrored = Sprite::createWithTexture(texture);
    mirrored->setAnchorPoint(Vec2::ZERO);
    mirrored->setPosition(10, 40);
    mirrored->setFlippedX(true);
    mirrored->setFlippedY(true);
    // The rect is given in picture pixels and selects the right half, so blue must appear at the
    // sprite's left edge.
    Sprite* rightHalf = Sprite::createWithTexture(texture, Rect(10, 0, 10, 10));
    rightHalf->setAnchorPoint(Vec2::ZERO);
    rightHalf->setPosition(10, 70);
    for (Sprite* s : {whole, mirrored, rightHalf}) bed.scene()->addChild(s);

    Image* frame = drawFrame();
    EXPECT_TRUE(near(pixelAt(*frame, 12, 15), RED));
    EXPECT_TRUE(near(pixelAt(*frame, 27, 15), BLUE));
    // The sprite covers y 10 to 20, so the picture's top row fills 19 to 20 and is sampled at its
    // middle.
    EXPECT_TRUE(near(pixelAt(*frame, 27, 19.5f), Color4(0, 255, 0, 255))) << "the picture's top row is at the top";
    EXPECT_TRUE(near(pixelAt(*frame, 12, 45), BLUE)) << "flipped across";
    // Flipped both ways, the green strip moves from the top right to the bottom left: y 40 to 41,
    // in the left ten columns.
    EXPECT_TRUE(near(pixelAt(*frame, 12, 40.5f), Color4(0, 255, 0, 255))) << "flipped upside down";
    EXPECT_TRUE(near(pixelAt(*frame, 12, 75), BLUE));
    EXPECT_EQ(pixelAt(*frame, 21, 75), Color4::BLACK) << "the rect's size is the sprite's";
}

TEST_F(SpriteDrawing, APictureChangedInPlaceShowsOnceMarkedDirty) {
    Texture2D* texture = solidTexture(4, 4, RED);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(20, 20);
    bed.scene()->addChild(sprite);
    // Drawing once first means that the texture has already been shown in red, so the change has
    // to replace a picture in use.
    EXPECT_TRUE(near(pixelAt(*drawFrame(), 20, 20), RED));
    Image* image = texture->getImage();
    // Copies a colour over each pixel of four bytes. This relies on Color4 having the same size
    // and channel order as the image data.
    for (size_t i = 0; i < image->getDataLen(); i += 4) std::memcpy(image->getData() + i, &BLUE, 4);
    texture->markDirty();
    EXPECT_TRUE(near(pixelAt(*drawFrame(), 20, 20), BLUE));
}

TEST_F(SpriteDrawing, ChildrenDrawOverTheirParentAndNegativeZOrderUnder) {
    Sprite* parent = Sprite::createWithTexture(solidTexture(20, 20, RED));
    parent->setPosition(60, 60);
    bed.scene()->addChild(parent);
    Sprite* over = Sprite::createWithTexture(solidTexture(4, 4, BLUE));
    // A child's position counts from its parent's bottom-left corner. The parent starts at (50,
    // 50), so this child is centred at (55, 55) in the window and the next one at (65, 65).
    over->setPosition(5, 5);
    parent->addChild(over);
    Sprite* under = Sprite::createWithTexture(solidTexture(4, 4, Color4(0, 255, 0, 255)));
    under->setPosition(15, 15);
    parent->addChild(under, -1);
    Image* frame = drawFrame();
    EXPECT_TRUE(near(pixelAt(*frame, 55, 55), BLUE));
    // The green child lies exactly here, but its z order of -1 draws it before the parent, which
    // then covers it.
    EXPECT_TRUE(near(pixelAt(*frame, 65, 65), RED));
}

} // namespace
