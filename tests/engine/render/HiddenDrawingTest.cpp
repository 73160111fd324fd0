/*
 * Checks that a renderer which leaves out hidden draws, and which can redraw only what changed,
 * still gives the picture that plain drawing gives, and that it does less work for it. The tests
 * build small scenes from generated textures, draw them through the Director, then either compare
 * two frames pixel by pixel or compare the renderer's counters with areas worked out by hand. The
 * skipping and redraw switches live in the renderer and stay as last set, so the fixture sets them
 * before a test and puts them back after it, and the order of the draws inside a test matters.
 */
#include "RenderFixture.h"

#include "engine/actions/Actions.h"
#include "engine/particles/GridTileFadeOut.h"
#include "engine/particles/NodeGrid.h"
#include "engine/render/SdlCallLog.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using rendertest::solidTexture;

// 76800 pixels, the area of the window. It is a double, so sums made with it are cast to uint64_t
// before they are compared with the counters.
constexpr double SCREEN = 240.0 * 320.0;

// Cut-out art: a disc of shaded colour with a soft rim on a transparent square, opaque in the
// middle, like most pictures of the game.
Texture2D* cutOut(int size, uint8_t hue) {
    // Alpha is 255 * clamp(4 - 4d), where d is the distance from the centre in units of the
    // radius. It is full up to d = 0.75, falls to 0 at d = 1 and stays 0 in the corners. At size
    // 40 the radius is 20, so the picture is opaque to 15 pixels from the centre and the rim takes
    // the last 5.
    std::vector<uint8_t> pixels;
    const float r = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            const auto a = uint8_t(std::lround(255 * std::clamp(4 - 4 * d, 0.0f, 1.0f)));
            pixels.insert(pixels.end(), {hue, uint8_t(x * 255 / size), uint8_t(y * 255 / size), a});
        }
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), size, size);
    return Texture2D::createWithImage(image);
}

// An opaque picture with a gradient, where any slip of a piece would show.
Texture2D* backdrop(int width, int height) {
    // The channels are meant to wrap at 256: red goes from 252 at x = 36 to 3 at x = 37.
    // Neighbouring pixels therefore differ clearly, and a shift by one pixel exceeds the tolerance
    // of 1 used in the comparisons. Alpha stays 255, which makes the whole picture able to hide
    // what is under it.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 7), uint8_t(y * 3), uint8_t((x + y) * 5), 255});
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), width, height);
    return Texture2D::createWithImage(image);
}

// Adds the new sprite to the parent at once, so sprites with equal z are drawn in the order of the
// calls, later ones on top. The scenes rely on this to decide what covers what.
Sprite* sprite(Node* parent, Texture2D* texture, float x, float y, float scale = 1, int z = 0) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

class HiddenDrawing : public rendertest::RenderTest {
protected:
    // Frames drawn whole, but where a test keeps the frame's pixels.
    void SetUp() override {
        // The base class goes first, as renderer is looked at only after it, and may still be null
        // then.
        RenderTest::SetUp();
        if (renderer) renderer->setRedrawsChangesOnly(false);
    }
    void TearDown() override {
        if (renderer) {
            // The log pointer is cleared too because a test points it at a vector on its own
            // stack, which is gone by the next test.
            renderer->setSkipsHiddenDraws(true);
            renderer->setRedrawsChangesOnly(true);
            renderer->setCallLog(nullptr);
        }
    }

    // The running scene drawn as it stands, with or without skipping.
    RefPtr<Image> drawnFrame(bool skipping) {
        // The switch keeps this value after the call, so a later frameCost() draws with whatever
        // the last drawnFrame() asked for.
        renderer->setSkipsHiddenDraws(skipping);
        Director::getInstance()->drawScene();
        return RefPtr<Image>(renderer->readPixels());
    }

    // What drawing the running scene as it stands costs.
    DrawStats frameCost() {
        // The counters run on from frame to frame, so one frame's cost is the reading after it
        // less the reading before it. The frame stays in place, and readPixels() can fetch it
        // afterwards.
        const DrawStats before = renderer->getDrawStats();
        Director::getInstance()->drawScene();
        renderer->finish();
        return renderer->getDrawStats() - before;
    }
};

// Pixels whose channels differ, and by how much at most.
struct Difference {
    int pixels = 0;
    int most = 0;
};

// Walks both images four bytes at a time, up to the length of a, so b must be at least as long. A
// pixel counts once however many of its channels differ: (10, 20, 30, 255) against (11, 20, 28,
// 255) adds 1 to pixels and raises most to 2.
Difference differenceOf(const Image& a, const Image& b) {
    Difference d;
    for (size_t i = 0; i < a.getDataLen(); i += 4) {
        int most = 0;
        for (size_t k = 0; k < 4; ++k)
            most = std::max(most, std::abs(int(a.getData()[i + k]) - int(b.getData()[i + k])));
        d.pixels += most > 0;
        d.most = std::max(d.most, most);
    }
    return d;
}

TEST_F(HiddenDrawing, SkippingLeavesEveryPixelAsDrawingEverythingDoes) {
    struct Case {
        const char* scene;
        std::function<void(Node*)> build;
    };
    const Case cases[] = {
        {"an opaque backdrop over the whole window hides what lies under it",
         [](Node* root) {
             sprite(root, cutOut(90, 40), 60, 70, 1.3f, -1);
             sprite(root, solidTexture(30, 30, Color4(0, 255, 0, 255)), 120, 200, 1, -1);
             // At 240 x 320 and centred on (120, 160) it covers the window exactly. The two
             // pictures at z -1 vanish under it, while the one at z 1 must still be drawn.
             Sprite* top = sprite(root, backdrop(240, 320), 120, 160);
             top->setAnchorPoint({0.5f, 0.5f});
             sprite(root, cutOut(70, 200), 130.3f, 150.6f, 1.37f, 1);
         }},
        {"the opaque middle of a cut-out hides part of a backdrop, scaled and at a fraction",
         [](Node* root) {
             sprite(root, backdrop(200, 300), 117.25f, 161.5f, 1.21f);
             sprite(root, cutOut(96, 90), 100.4f, 170.7f, 1.73f);
             sprite(root, cutOut(64, 160), 140.1f, 90.9f, 0.77f)->setFlippedX(true);
         }},
        {"a turned opaque picture",
         [](Node* root) {
             sprite(root, cutOut(100, 10), 120, 160, 1.5f);
             // Turned by 3.5 degrees, it no longer reaches the window's corners. Two of them lie
             // about 129.5 from the centre along its width, past its half of 125, and the other
             // two about 167 along its height, past 165. It must hide the disc under it without
             // being taken to cover the window.
             Sprite* turned = sprite(root, backdrop(250, 330), 120, 160);
             turned->setRotation(3.5f);
             sprite(root, cutOut(80, 250), 90, 100, 1.1f)->setRotation(-20);
         }},
        {"a faded opaque picture hides nothing",
         [](Node* root) {
             sprite(root, cutOut(120, 90), 110, 150, 1.6f);
             sprite(root, backdrop(240, 320), 120, 160)->setOpacity(200);
         }},
        {"an opaque picture inside a clip hides only inside it",
         [](Node* root) {
             sprite(root, backdrop(240, 320), 120, 160);
             Panel* clip = Panel::create();
             clip->setClippingEnabled(true);
             clip->setContentSize({100, 90});
             clip->setPosition(40, 60);
             root->addChild(clip);
             // Scaled to 336 x 448, it is larger than the window, but only the clip's 100 x 90
             // shows. Taking its full size as covered would wrongly drop the backdrop around the
             // clip.
             sprite(clip, backdrop(240, 320), 50, 45, 1.4f);
         }},
        {"flipped, cut and partly shown pictures",
         [this](Node* root) {
             sprite(root, backdrop(240, 320), 120, 160);
             Sprite* flipped = sprite(root, backdrop(128, 96), 80.5f, 220.25f, 1.3f);
             flipped->setFlippedY(true);
             flipped->setFlippedX(true);
             Sprite* cut = sprite(root, cutOut(128, 30), 170, 90);
             // The cut starts at 20.5, in the middle of a texel, so its edges do not fall on the
             // picture's pixel grid.
             cut->setTextureRect(Rect(20.5f, 10, 90, 77));
             // LoadingBar is created from a file, so the picture is first saved to the test's
             // writable path. 37 percent of its 160 pixels is 59.2, not a whole number.
             const std::string barPicture = bed.writablePath() + "bar.png";
             ASSERT_TRUE(backdrop(160, 64)->getImage()->saveToFile(barPicture));
             LoadingBar* bar = LoadingBar::create(barPicture);
             bar->setPercent(37);
             bar->setPosition({120, 40});
             root->addChild(bar);
         }},
        {"thin pictures under the edges of opaque ones that lie at fractions of a pixel",
         [](Node* root) {
             // The values crowd around 0.5, where rounding to whole pixels changes direction. The
             // list is read forwards for x and backwards for y, so the two edges of a corner get
             // different fractions: the first place is (10, 20.75), the last (200.75, 270).
             const float fractions[] = {0, 0.25f, 0.49f, 0.5f, 0.51f, 0.75f};
             for (int i = 0; i < 6; ++i) {
                 const float x = 10 + 38 * float(i) + fractions[i], y = 20 + 50 * float(i) + fractions[5 - i];
                 // Strips one pixel thick lie from two pixels before to two pixels after each of
                 // the four edges. They are added before the pictures and so lie under them. If an
                 // edge were rounded too far out, a strip that should show would be skipped.
                 for (int k = -2; k <= 2; ++k) {
                     for (float edge : {x, x + 24}) {
                         Sprite* strip =
                             sprite(root, solidTexture(1, 20, Color4(255, 0, 0, 255)), edge + float(k), y + 8);
                         strip->setAnchorPoint({0, 0});
                     }
                     for (float edge : {y, y + 36}) {
                         Sprite* strip =
                             sprite(root, solidTexture(20, 1, Color4(0, 0, 255, 255)), x + 2, edge + float(k));
                         strip->setAnchorPoint({0, 0});
                     }
                 }
                 // One quad, and one in pieces.
                 Sprite* small = sprite(root, backdrop(24, 36), x, y);
                 small->setAnchorPoint({0, 0});
                 Sprite* large = sprite(root, backdrop(48, 72), x, y, 0.5f);
                 large->setAnchorPoint({0, 0});
                 // Both pictures fill the same 24 x 36 area, the large one being 48 x 72 at half
                 // scale. Only one is shown at a place: the large at even i, the small at odd i.
                 large->setVisible(i % 2 == 0);
                 small->setVisible(i % 2 == 1);
             }
         }},
        {"a layer fading out in tiles over a backdrop",
         [](Node* root) {
             sprite(root, backdrop(240, 320), 120, 160);
             NodeGrid* grid = NodeGrid::create();
             root->addChild(grid);
             sprite(grid, backdrop(240, 320), 120, 160)->setScale(0.8f);
             sprite(grid, cutOut(100, 70), 100, 200);
             grid->runAction(GridTileFadeOut::create(1, GridSize{4, 4}));
         }},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        bed.scene()->addChild(root);
        c.build(root);
        bed.advance(0.5f); // halfway through any fade
        // No time passes between the two draws, so a running action stands at the same point in
        // both and only the skipping differs.
        const RefPtr<Image> skipped = drawnFrame(true);
        const RefPtr<Image> whole = drawnFrame(false);
        const Difference d = differenceOf(*skipped, *whole);
        // Allows for rounding only: at most 8 pixels may differ, each by no more than one step in
        // a channel.
        EXPECT_LE(d.most, 1) << c.scene;
        EXPECT_LE(d.pixels, 8) << c.scene;
        root->removeFromParent();
    }
}

// Each scene is drawn, changed, and drawn again only where it changed; that frame against the
// same scene drawn whole with nothing skipped.
TEST_F(HiddenDrawing, AFrameDrawnAgainOnlyWhereItChangedLeavesEveryPixelAsDrawingItWhole) {
    // The change is returned as a function so that a frame can be drawn between building the scene
    // and changing it. It captures bare pointers, which hold because the nodes stay in the scene
    // until the change runs.
    struct Case {
        const char* scene;
        std::function<std::function<void()>(Node*)> build; // returns the change
        bool small;                                        // the change touches a small part of the window
    };
    const Case cases[] = {
        {"a cut-out moves over a backdrop and other cut-outs",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             sprite(root, cutOut(60, 30), 60, 200);
             Sprite* moving = sprite(root, cutOut(40, 120), 50.3f, 190.6f);
             sprite(root, cutOut(50, 220), 70, 180, 1.2f);
             // Both the place it leaves and the place it reaches have to be redrawn, including the
             // cut-outs that overlap it there.
             return [moving] { moving->setPosition(140.7f, 90.2f); };
         },
         true},
        {"a picture goes and another comes",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             Sprite* going = sprite(root, cutOut(50, 60), 60, 60);
             sprite(root, backdrop(30, 30), 180, 250);
             return [root, going] {
                 going->removeFromParent();
                 sprite(root, cutOut(44, 200), 120.5f, 40.5f)->setRotation(30);
                 sprite(root, solidTexture(20, 20, Color4(0, 0, 255, 128)), 30, 290);
             };
         },
         true},
        {"a picture fades under a translucent dim over the whole window",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             Sprite* fading = sprite(root, cutOut(64, 90), 170, 80);
             Sprite* dim = sprite(root, solidTexture(8, 8, Color4(0, 0, 0, 255)), 120, 160);
             // 8 x 8 scaled by 30 and 40 gives 240 x 320, the whole window. At opacity 110 it
             // hides nothing, so the fade below it must be redrawn through it, yet only around the
             // fading picture.
             dim->setScaleX(30);
             dim->setScaleY(40);
             dim->setOpacity(110);
             sprite(root, cutOut(80, 10), 120, 160);
             return [fading] { fading->setOpacity(60); };
         },
         true},
        {"the picture a sprite shows changes",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             Texture2D* changing = solidTexture(32, 32, Color4(255, 0, 0, 255));
             sprite(root, changing, 100, 100);
             sprite(root, cutOut(40, 80), 110, 110);
             // Only the texture's contents change; no node is touched. The renderer has to notice
             // the new contents by itself.
             return [changing] { changing->initWithImage(solidTexture(32, 32, Color4(0, 255, 0, 255))->getImage()); };
         },
         true},
        {"a picture scrolls inside a clip",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             Panel* clip = Panel::create();
             clip->setClippingEnabled(true);
             clip->setContentSize({100, 90});
             clip->setPosition(40, 60);
             root->addChild(clip);
             Sprite* inside = sprite(clip, cutOut(90, 150), 50, 45, 1.4f);
             return [inside] { inside->setPosition(20.5f, 70.25f); };
         },
         true},
        {"a layer fades out in tiles, and the frame after it",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             NodeGrid* grid = NodeGrid::create();
             root->addChild(grid);
             sprite(grid, cutOut(100, 70), 100, 200);
             Sprite* after = sprite(root, cutOut(30, 250), 200, 40);
             grid->runAction(GridTileFadeOut::create(1, GridSize{4, 4}));
             return [after] { after->setPosition(190, 50); };
         },
         false},
        {"everything moves",
         [](Node* root) -> std::function<void()> {
             sprite(root, backdrop(240, 320), 120, 160);
             sprite(root, cutOut(90, 40), 60, 70, 1.3f);
             // Moving the root shifts the backdrop as well, which uncovers a strip 3.5 pixels wide
             // at the left edge. With the whole window changed, small is false and the cost is not
             // checked.
             return [root] { root->setPosition(3.5f, -2.25f); };
         },
         false},
    };
    renderer->setRedrawsChangesOnly(true);
    for (const Case& c : cases) {
        Node* root = Node::create();
        bed.scene()->addChild(root);
        const std::function<void()> change = c.build(root);
        bed.advance(0.3f);
        // This frame is the one the next is built upon. Its pixels are not compared, but without
        // it there would be nothing to keep.
        drawnFrame(true);
        change();
        bed.advance(0.2f);
        const DrawStats cost = frameCost();
        // Must be read before drawnFrame(false), which draws the same scene again over it.
        const RefPtr<Image> kept = RefPtr<Image>(renderer->readPixels());
        const RefPtr<Image> whole = drawnFrame(false);
        const Difference d = differenceOf(*kept, *whole);
        EXPECT_LE(d.most, 1) << c.scene;
        EXPECT_LE(d.pixels, 8) << c.scene;
        if (c.small) {
            // Half the window is 38400 pixels. A renderer that redrew everything would pass the
            // pixel comparison and fail here.
            EXPECT_LT(cost.pixelsFilled, uint64_t(SCREEN / 2)) << c.scene;
        }
        root->removeFromParent();
        // Draws the scene without the case's root and turns skipping back on, so the next case
        // does not start from this one's picture.
        drawnFrame(true);
    }
}

TEST_F(HiddenDrawing, AFrameThatChangedNothingDrawsNothing) {
    renderer->setRedrawsChangesOnly(true);
    sprite(bed.scene(), backdrop(240, 320), 120, 160);
    sprite(bed.scene(), cutOut(90, 40), 60, 70, 1.3f);
    // The first frame draws the scene in full, and its cost is dropped. The second finds nothing
    // changed.
    frameCost();
    const DrawStats cost = frameCost();
    EXPECT_EQ(cost.pixelsFilled, 0u);
    EXPECT_EQ(cost.draws, 0u);
    // pixelsAsked counts the demand even when nothing is drawn: the clear and the backdrop at
    // 76800 each, and the cut-out at 90 * 1.3 = 117 a side, which lies wholly inside the window.
    // That makes 167289.
    EXPECT_EQ(cost.pixelsAsked, uint64_t(2 * SCREEN + 117 * 117)) << "what drawing it whole would fill";
}

TEST_F(HiddenDrawing, ARenderTextureCaptureComesOutTheSame) {
    Node* root = Node::create();
    bed.scene()->addChild(root);
    sprite(root, backdrop(240, 320), 120, 160);
    sprite(root, cutOut(90, 40), 60.5f, 70.25f, 1.3f);
    sprite(root, backdrop(60, 40), 130, 200, 1.5f);
    RefPtr<Image> captures[2];
    for (bool skipping : {true, false}) {
        renderer->setSkipsHiddenDraws(skipping);
        // The capture is smaller than the scene, so the backdrop runs over its edges. Covered
        // areas must be worked out against the 200 x 250 target, not the window.
        RenderTexture* picture = RenderTexture::create(200, 250);
        picture->beginWithClear(0, 0, 0, 0);
        picture->visitNode(root);
        picture->end();
        captures[skipping ? 0 : 1] = picture->newImage();
    }
    const Difference d = differenceOf(*captures[0], *captures[1]);
    EXPECT_LE(d.most, 1);
    EXPECT_LE(d.pixels, 8);
}

TEST_F(HiddenDrawing, AnOpaqueBackdropOverEverythingLeavesOnlyItselfToFill) {
    // The five pictures are centred at x = 30, 70, 110, 150 and 190, so they lie side by side
    // inside the window and each asks for its full 40 x 40 pixels.
    for (int i = 0; i < 5; ++i) sprite(bed.scene(), cutOut(40, uint8_t(40 * i)), 30.0f + 40 * i, 100, 1, -1);
    Sprite* top = sprite(bed.scene(), backdrop(240, 320), 120, 160);
    const DrawStats cost = frameCost();
    EXPECT_EQ(cost.pixelsFilled, uint64_t(SCREEN)) << "the backdrop alone, not even the clear";
    EXPECT_EQ(cost.draws, 1u);
    EXPECT_EQ(cost.skippedCovered, 6u) << "five pictures and the clear";
    EXPECT_EQ(cost.pixelsAsked, uint64_t(2 * SCREEN + 5 * 40 * 40));

    // One step below full opacity is enough to let the things beneath show, so the clear and all
    // five pictures are filled again: 153600 + 8000 pixels.
    top->setOpacity(254);
    EXPECT_EQ(frameCost().pixelsFilled, uint64_t(2 * SCREEN + 5 * 40 * 40)) << "a faded backdrop hides nothing";
}

TEST_F(HiddenDrawing, OpaquePartsAreDrawnWithoutBlendingAndTheOthersBlended) {
    std::vector<SdlCall> calls;
    renderer->setCallLog(&calls);
    sprite(bed.scene(), backdrop(24, 24), 100, 100);                // small: one quad
    sprite(bed.scene(), cutOut(128, 0), 160, 200);                  // in pieces
    sprite(bed.scene(), backdrop(24, 24), 40, 40)->setOpacity(128); // faded
    frameCost();
    renderer->setCallLog(nullptr);
    std::vector<SDL_BlendMode> blends;
    // Other kinds of call are passed over, so the four entries follow the order in which the
    // sprites were added.
    for (const SdlCall& call : calls)
        if (call.kind == SdlCall::Kind::GEOMETRY) blends.push_back(call.blend);
    ASSERT_EQ(blends.size(), 4u) << "the opaque quad, the cut-out's opaque and its other pieces, the faded quad";
    EXPECT_EQ(blends[0], SDL_BLENDMODE_NONE);
    EXPECT_EQ(blends[1], SDL_BLENDMODE_NONE);
    EXPECT_NE(blends[2], SDL_BLENDMODE_NONE);
    EXPECT_NE(blends[3], SDL_BLENDMODE_NONE);
}

TEST_F(HiddenDrawing, EmptyPartsOfAPictureAndDrawsOffTheWindowFillNothing) {
    // A 256 x 256 picture, empty but for a dot of 20 x 20 pixels in its middle.
    std::vector<uint8_t> pixels(size_t(256) * 256 * 4, 0);
    // Only alpha is set, which leaves an opaque black dot covering 118 to 137 both ways.
    for (int y = 118; y < 138; ++y)
        for (int x = 118; x < 138; ++x) pixels[size_t(y * 256 + x) * 4 + 3] = 255;
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), 256, 256);
    Sprite* dot = sprite(bed.scene(), Texture2D::createWithImage(image), 120, 160);
    const DrawStats cost = frameCost();
    const double cell = Texture2D::COVERAGE_CELL;
    // The clear takes SCREEN. Emptiness is judged by whole cells, so more than the dot's own 400
    // pixels are filled, but no more than the 2 x 2 cells it can touch.
    EXPECT_GT(cost.pixelsFilled, uint64_t(SCREEN + 400));
    EXPECT_LE(cost.pixelsFilled, uint64_t(SCREEN + 4 * cell * cell)) << "the cells the dot touches";
    // Centred at x = 120, the picture runs from -8 to 248, so 240 of its 256 columns lie in the
    // window; all 256 rows do.
    EXPECT_EQ(cost.pixelsAsked, uint64_t(SCREEN + 240 * 256)) << "the window's part of the whole picture";

    // It now runs from -428 to -172, wholly left of the window, so only the clear is left to fill.
    dot->setPosition(-300, 160);
    const DrawStats outside = frameCost();
    EXPECT_EQ(outside.skippedOutside, 1u);
    EXPECT_EQ(outside.pixelsFilled, uint64_t(SCREEN));
}

} // namespace
