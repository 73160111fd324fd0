/*
 * Checks that a RenderTexture holds the right pixels after clearing, drawing, saving and showing.
 * Without a renderer only the clears leave a mark on the picture. With a DotRenderer set on the
 * Director, beginning hands it the current picture, visiting a node reaches Dot::draw, which
 * writes one pixel into the renderer's buffer, and end() copies that buffer back into the picture.
 * A test therefore reads the result after end().
 */
#include "support/HeadlessFixture.h"

#include "engine/base/Ref.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

// Draws each dot node as one pixel at its window position, off-screen only: the smallest
// renderer that keeps the off-screen contract (starting content, y up, rows top first).
class DotRenderer : public Renderer {
public:
    void beginFrame(const Color4&) override {}
    void endFrame() override {}
    void beginRenderTarget(const Image& picture) override {
        ++targets;
        width = picture.getWidth();
        height = picture.getHeight();
        pixels.assign(picture.getData(), picture.getData() + picture.getDataLen());
    }
    void endRenderTarget(Image& result) override {
        // A failed ASSERT returns from this function, so the copy below never runs with mismatched
        // sizes.
        ASSERT_EQ(result.getDataLen(), pixels.size());
        std::memcpy(result.getData(), pixels.data(), pixels.size());
    }
    void dot(const Vec2& at, const Color4& color) {
        // Floor, not a plain cast: x = -0.5 becomes -1 and is dropped below, while a cast would
        // give 0 and paint the left edge.
        const int x = int(std::floor(at.x));
        // Window y grows upward but rows are stored from the top: with height 4, y = 1 lands in
        // row 4 - 1 - 1 = 2.
        const int row = height - 1 - int(std::floor(at.y));
        if (x < 0 || row < 0 || x >= width || row >= height) return;
        // Four bytes per pixel, row after row: in a picture 8 wide, x = 3 in row 2 starts at byte
        // (2 * 8 + 3) * 4 = 76. The colour overwrites what was there, with no blending.
        uint8_t* p = &pixels[(size_t(row) * size_t(width) + size_t(x)) * 4];
        p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
    }

    // Counts started targets, so a test can tell that a visit outside begin and end drew nothing.
    int targets = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A node that can only be drawn by a DotRenderer: the cast in draw() is unchecked, so any other
// renderer must not reach it.
struct Dot : Node {
    static Dot* create(const Vec2& at, const Color4& color) {
        Dot* dot = createAutoreleased<Dot>();
        dot->setPosition(at);
        dot->color = color;
        return dot;
    }
    void draw(Renderer& renderer, const AffineTransform& toWorld) override {
        // Maps the node's own origin through the whole transform, so the offsets of its parents
        // count too.
        static_cast<DotRenderer&>(renderer).dot(toWorld.apply(Vec2::ZERO), color);
    }
    Color4 color;
};

// Looks at every byte, alpha included, so opaque black does not pass. An image without data would
// pass, which is why the size needs its own check.
bool allZero(const Image& image) {
    for (size_t i = 0; i < image.getDataLen(); ++i)
        if (image.getData()[i] != 0) return false;
    return true;
}

using Capture = testsupport::HeadlessTest;

// The picture takes the Director's window size but is compared with fixed numbers, so this holds
// only while the fixture's window is 1080 by 1920.
TEST_F(Capture, WithoutARendererThePictureIsTransparentAndSized) {
    const Size win = Director::getInstance()->getWinSize();
    RenderTexture* rt =
        RenderTexture::create(int(win.width), int(win.height), RenderTexture::DepthStencil::DEPTH24_STENCIL8);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getDepthStencil(), RenderTexture::DepthStencil::DEPTH24_STENCIL8);
    // White sets every channel, so the dot would break the all-zero check if anything drew it.
    bed.scene()->addChild(Dot::create({10, 10}, Color4::WHITE));
    rt->begin();
    rt->visitNode(bed.scene());
    rt->end();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 1080);
    EXPECT_EQ(image->getHeight(), 1920);
    EXPECT_TRUE(allZero(*image));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(1080, 1920));
}

TEST_F(Capture, RefusesSizesWithoutAPicture) {
    // Each pair breaks one limit: zero width, zero height, a negative width, and one pixel more
    // than the largest width. Only the first names its type; the others take it from there.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 5}, {Image::MAX_DIMENSION + 1, 4}})
        EXPECT_EQ(RenderTexture::create(w, h), nullptr) << w << " x " << h;
}

TEST_F(Capture, ClearFillsThePictureEvenWithoutARenderer) {
    RenderTexture* rt = RenderTexture::create(4, 3);
    rt->beginWithClear(1, 0.5f, 0, 0.2f);
    rt->end();
    // Floats from 0 to 1 become rounded bytes: 0.5 * 255 = 127.5 gives 128 and 0.2 * 255 gives 51.
    // Pixel (3, 2) is the last one of a 4 by 3 picture, so the fill reached the end.
    EXPECT_EQ(rt->newImage()->getPixel(3, 2), Color4(255, 128, 0, 51));
    // Outside begin and end, clear() still changes the picture at once.
    rt->clear(0, 0, 0, 0);
    EXPECT_TRUE(allZero(*rt->newImage()));
}

TEST_F(Capture, SavesAPngWithAlphaThatDecodesToItsSize) {
    RenderTexture* rt = RenderTexture::create(7, 5);
    rt->clear(0, 0.5f, 1, 0.5f);
    const std::string path = bed.writablePath() + "shot.png";
    ASSERT_TRUE(rt->saveToFile(path));
    RefPtr<Image> read(Image::createWithImageFile(path));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getWidth(), 7);
    EXPECT_EQ(read->getHeight(), 5);
    EXPECT_TRUE(read->hasAlpha());
    // Blue is still 255 beside an alpha of 128, so the colours come back from the file without
    // having been scaled by alpha.
    EXPECT_EQ(read->getPixel(6, 4), Color4(0, 128, 255, 128));

    // Passing false drops the alpha channel. The path is the same, so this save also has to
    // overwrite the earlier file.
    ASSERT_TRUE(rt->saveToFile(path, false));
    read = Image::createWithImageFile(path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasAlpha());
}

// Saves by relative name but loads by full path, so the save has to find the cached entry under
// the full path. A stale entry would show red again at the end instead of blue.
TEST_F(Capture, SavingAgainReplacesTheCachedPictureOfTheFile) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    rt->clear(1, 0, 0, 1);
    ASSERT_TRUE(rt->saveToFile("face0.png")); // relative: the writable directory
    Texture2D* first = TextureCache::getInstance()->addImage(bed.writablePath() + "face0.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getImage()->getPixel(0, 0), Color4(255, 0, 0, 255));
    rt->clear(0, 0, 1, 1);
    ASSERT_TRUE(rt->saveToFile("face0.png"));
    Texture2D* second = TextureCache::getInstance()->addImage(bed.writablePath() + "face0.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getImage()->getPixel(0, 0), Color4(0, 0, 255, 255));
}

TEST_F(Capture, SaveToAMissingFolderFailsQuietly) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    // The return value alone reports the failure; an exception would fail the test.
    EXPECT_FALSE(rt->saveToFile(bed.writablePath() + "no/such/folder/x.png"));
}

TEST_F(Capture, DrawsNodesWhereTheyStandInTheWindowOntoItsContent) {
    DotRenderer renderer;
    Director::getInstance()->setRenderer(&renderer);
    Node* parent = Node::create();
    parent->setPosition(3, 1);
    bed.scene()->addChild(parent);
    // Its place in the window is the parent's (3, 1) plus its own (2, 1). Visiting the dot alone
    // must still count the parent's offset.
    Dot* dot = Dot::create({2, 1}, Color4(255, 0, 0, 255));
    parent->addChild(dot);

    RenderTexture* rt = RenderTexture::create(8, 4);
    rt->visitNode(dot); // not drawing yet: nothing happens
    EXPECT_EQ(renderer.targets, 0);
    rt->beginWithClear(0, 0, 1, 1);
    rt->visitNode(dot);
    rt->end();
    EXPECT_EQ(renderer.targets, 1);
    EXPECT_FALSE(rt->isDrawing());

    // The dot stands at window (5, 2): row 4 - 1 - 2 = 1 from the top.
    Image* upright = rt->newImage();
    EXPECT_EQ(upright->getPixel(5, 1), Color4(255, 0, 0, 255));
    EXPECT_EQ(upright->getPixel(0, 0), Color4(0, 0, 255, 255)) << "the clear is the starting content";
    Image* raw = rt->newImage(false);
    // Without the flip, the row number equals the window's y, here 2.
    EXPECT_EQ(raw->getPixel(5, 2), Color4(255, 0, 0, 255)) << "bottom row first";

    // A plain begin() keeps what the picture holds.
    dot->setPosition(0, 0);
    rt->begin();
    rt->visitNode(dot);
    rt->end();
    // The dot now stands at window (3, 1), which is row 2. Red at the old place shows that the
    // second pass started from the first one's result.
    EXPECT_EQ(rt->newImage()->getPixel(5, 1), Color4(255, 0, 0, 255));
    EXPECT_EQ(rt->newImage()->getPixel(3, 2), Color4(255, 0, 0, 255));
    EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
    EXPECT_EQ(rt->getTexture()->getImage()->getPixel(3, 2), Color4(255, 0, 0, 255)) << "the sprite shows it";
}

TEST_F(Capture, SpriteAnchorPutsThatPointOfThePictureOnTheTexturesPosition) {
    // The saved look: anchor = the face's window position over the window size.
    RenderTexture* rt = RenderTexture::create(200, 100);
    bed.scene()->addChild(rt);
    rt->setPosition(-200, -100);
    const Vec2 face(50, 80);
    // The anchor becomes (0.25, 0.8), which on a 200 by 100 sprite is the point (50, 80), the face
    // itself. That point then falls on the origin of the render texture.
    rt->getSprite()->setAnchorPoint({face.x / 200, face.y / 100});
    // Resizing the node must leave its sprite alone: at 30 by 40 the anchor would sit at (7.5, 32)
    // and the face would miss the origin.
    rt->setContentSize({30, 40});
    EXPECT_EQ(rt->getContentSize(), Size(30, 40));
    const Vec2 inTexture = rt->getSprite()->getNodeToParentTransform().apply(face);
    EXPECT_NEAR(inTexture.x, 0, 1e-4);
    EXPECT_NEAR(inTexture.y, 0, 1e-4);
    EXPECT_EQ(rt->getSprite()->getAnchorPoint(), Vec2(0.25f, 0.8f));
}

TEST_F(Capture, SpriteShowsWithTheTexturesOpacityAndColour) {
    Node* fading = Node::create();
    fading->setCascadeOpacityEnabled(true);
    bed.scene()->addChild(fading);
    RenderTexture* rt = RenderTexture::create(2, 2);
    fading->addChild(rt);
    rt->setOpacity(200);
    fading->setOpacity(128);
    EXPECT_EQ(rt->getSprite()->getDisplayedOpacity(), rt->getDisplayedOpacity());
    // Integer division: 200 * 128 / 255 = 100. The sprite gets the node's displayed opacity, with
    // the fading parent already counted in.
    EXPECT_EQ(rt->getSprite()->getDisplayedOpacity(), 200 * 128 / 255);
    rt->setColor({10, 20, 30});
    EXPECT_EQ(rt->getSprite()->getDisplayedColor(), Color3(10, 20, 30));
}

} // namespace
