#include "PaintTestBed.h"

using engine::Vec2;
using painttest::PaintTest;
using painttest::ReferencePainter;

namespace {

// Inside the picture, or so far off that the way there misses it too.
const Vec2 INSIDE_A(20.5f, 30.5f);
const Vec2 INSIDE_B(90.5f, 60.5f);
const Vec2 OUTSIDE(-400, -400);

} // namespace

// The counter grows on every step and the canvas gets a new texture, a copy of the working
// picture as it stands, on every step from the third on that writes pixels.
TEST_F(PaintTest, TheCanvasIsRebuiltOnEveryThirdStepThatWritesPixels) {
    const struct {
        Vec2 to;
        int countAfter;
        bool rebuilds;
    } steps[] = {
        {INSIDE_A, 1, false}, {INSIDE_B, 2, false}, {INSIDE_A, 0, true}, {INSIDE_B, 1, false},
        {OUTSIDE, 2, false},  {OUTSIDE, 3, false},  {OUTSIDE, 4, false}, {INSIDE_A, 0, true},
        {OUTSIDE, 1, false},  {INSIDE_B, 2, false}, {INSIDE_A, 0, true},
    };
    DrawManager* painter = DrawManager::getInstance();
    ReferencePainter expected = reference();
    std::vector<uint8_t> shown = workingBytes;
    Vec2 last = INSIDE_B;
    painter->onDrawBegan(window(last));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const engine::Texture2D* before = canvas->getTexture();
        painter->drawImage(canvas, window(steps[i].to), painttest::WORKING, painttest::TARGET, DRAWTYPE::DRAWTYPE_COPY,
                           20, true);
        expected.paint(onCanvas(last), onCanvas(steps[i].to), 20, true);
        last = steps[i].to;
        if (steps[i].rebuilds) shown = expected.pixels;
        EXPECT_EQ(painter->getDrawLockNum(), steps[i].countAfter);
        EXPECT_EQ(canvas->getTexture() != before, steps[i].rebuilds);
        EXPECT_EQ(shownDifferenceFrom(shown), "");
    }
    EXPECT_EQ(canvas->getContentSize().width, float(painttest::WIDTH));
    EXPECT_EQ(canvas->getContentSize().height, float(painttest::HEIGHT));
}

TEST_F(PaintTest, ClearingReloadsThePictureAndTheNextRebuildShowsItUnpainted) {
    const char* const second = painttest::OTHER_TARGET;
    DrawManager* painter = DrawManager::getInstance();
    ReferencePainter expected = reference();
    for (int i = 0; i < 3; ++i) stroke({10.5f, 20.5f}, {110.5f, 25.5f}, 30, expected);
    // The other picture is a working picture of its own here, painted from the usual target.
    painter->onDrawBegan(window({60, 45}));
    painter->drawImage(canvas, window({61, 46}), second, painttest::TARGET, DRAWTYPE::DRAWTYPE_COPY, 15, true);
    EXPECT_EQ(painter->getPaintedInitFiles(), (std::vector<std::string>{painttest::WORKING, second}));
    const std::vector<uint8_t> painted = expected.pixels;
    ASSERT_EQ(shownDifferenceFrom(painted), "");

    painter->clearDrawImage(painttest::WORKING);
    EXPECT_EQ(differenceFrom(reference()), "") << "the file's pixels again";
    EXPECT_EQ(shownDifferenceFrom(painted), "") << "the canvas waits for its next rebuild";
    EXPECT_EQ(painter->getPaintedInitFiles(), (std::vector<std::string>{second}));
    EXPECT_NE(painttest::firstDifference(otherTargetBytes, painter->getInitImageIcon(second)->getData(),
                                         size_t(painttest::WIDTH * painttest::HEIGHT * 4), painttest::WIDTH),
              "")
        << "other pictures keep their paint";

    // From a fresh count, the third stroke rebuilds.
    ReferencePainter afterClear = reference();
    painter->setDrawLockNum(0);
    for (int i = 0; i < 3; ++i) stroke({20.5f, 70.5f}, {100.5f, 75.5f}, 15, afterClear);
    EXPECT_EQ(shownDifferenceFrom(afterClear.pixels), "");
}
