#include "PaintTestBed.h"

#include <cmath>
#include <limits>

using engine::Vec2;
using painttest::Footprint;
using painttest::HEIGHT;
using painttest::PaintTest;
using painttest::ReferencePainter;
using painttest::WIDTH;

namespace {

// The footprints the chain collects for one way, on the working picture.
std::vector<DrawRect> footprintsOf(const Vec2& a, const Vec2& b, int radius) {
    DrawManager* painter = DrawManager::getInstance();
    painter->setInitImage(painter->getInitImageIcon(painttest::WORKING));
    painter->setRadius(radius);
    painter->setIsAuto(true);
    painter->decodeDrawImage(a, b);
    return painter->getRectangles();
}

void expectFootprint(const DrawRect& rect, const Footprint& expected) {
    EXPECT_EQ(rect.minX, expected.minX);
    EXPECT_EQ(rect.maxX, expected.maxX);
    EXPECT_EQ(rect.minY, expected.minY);
    EXPECT_EQ(rect.maxY, expected.maxY);
    EXPECT_EQ(rect.centerX, expected.centerX);
    EXPECT_EQ(rect.centerY, expected.centerY);
    EXPECT_EQ(rect.isCircle, expected.circle);
}

struct Stroke {
    const char* name;
    Vec2 from;
    Vec2 to;
};

} // namespace

TEST_F(PaintTest, ATapPaintsOneCircleAndOneUprightStripThroughItsCentre) {
    const Vec2 at(60.4f, 45.7f);
    const std::vector<DrawRect> rects = footprintsOf(at, at, 15);
    ASSERT_EQ(rects.size(), 2u);
    expectFootprint(rects[0], {45, 75, 30, 60, 60, 45, true});
    expectFootprint(rects[1], {45, 75, 40, 50, 60, 45, false});

    for (int radius : {15, 20, 30}) {
        SCOPED_TRACE(radius);
        DrawManager::destroyInstance();
        ReferencePainter expected = reference();
        EXPECT_TRUE(stroke(at, at, radius, expected));
        EXPECT_EQ(differenceFrom(expected), "");
    }
}

TEST_F(PaintTest, AHundredPixelStrokeLaysTheCircleAtItsEndAndOneStripPerPixel) {
    const Vec2 from(10.5f, 40.25f);
    const Vec2 to(110.5f, 40.25f);
    const std::vector<DrawRect> rects = footprintsOf(from, to, 15);
    ASSERT_EQ(rects.size(), 102u);
    expectFootprint(rects[0], {95, 125, 25, 55, 110, 40, true});
    for (size_t i = 1; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rects[i].isCircle);
        EXPECT_EQ(rects[i].maxX - rects[i].minX + 1, 11);
        EXPECT_EQ(rects[i].maxY - rects[i].minY + 1, 31);
        EXPECT_EQ(rects[i].centerX, 10 + int(i - 1));
    }
    const std::vector<Footprint> written = ReferencePainter::footprints(from, to, 15, true);
    for (size_t i = 0; i < rects.size(); ++i) expectFootprint(rects[i], written[i]);
}

// Strokes of every direction and steepness, slow and fast, by each brush radius of the makeup
// level, and by brushes thinner than the steps between the strips' points, which leave gaps
// between the strips: the working picture ends as the plain painter leaves it.
TEST_F(PaintTest, StrokesWriteExactlyThePixelsOfTheirFootprints) {
    const std::vector<Stroke> strokes = {
        {"right", {10.5f, 40.25f}, {110.5f, 40.25f}},
        {"left", {100.9f, 30.6f}, {3.2f, 35.1f}},
        {"up", {50.3f, 5.5f}, {54.8f, 85.2f}},
        {"down", {70.7f, 88.1f}, {62.2f, 2.9f}},
        {"diagonal", {5.5f, 5.5f}, {85.5f, 85.5f}},
        {"steep", {40.1f, 80.9f}, {60.6f, 10.3f}},
        {"shallow", {110.2f, 20.2f}, {10.7f, 60.8f}},
        {"a pixel", {60.2f, 45.2f}, {61.1f, 45.9f}},
        {"less than a pixel", {60.2f, 45.2f}, {60.9f, 45.2f}},
    };
    const std::vector<Stroke> nearlyDiagonal = {
        {"a little steeper than diagonal", {20.5f, 20.5f}, {31.4f, 30.6f}},
        {"a little shallower than diagonal", {90.3f, 10.2f}, {10.1f, 84.9f}},
        {"steep", {40.1f, 80.9f}, {60.6f, 10.3f}},
    };
    const auto paintAll = [&](const std::vector<Stroke>& all, std::initializer_list<int> radii) {
        for (int radius : radii) {
            for (const Stroke& s : all) {
                SCOPED_TRACE(std::string(s.name) + " with radius " + std::to_string(radius));
                DrawManager::destroyInstance();
                ReferencePainter expected = reference();
                EXPECT_TRUE(stroke(s.from, s.to, radius, expected));
                EXPECT_EQ(differenceFrom(expected), "");
            }
        }
    };
    paintAll(strokes, {15, 20, 30});
    paintAll(nearlyDiagonal, {0, 1});
}

// Pixels past the edges are skipped, the bottom row of node space lies outside the data, and
// the column just past the right edge is the first pixel of the row below in memory.
TEST_F(PaintTest, StrokesLeavingThePictureWriteOnlyWhatTheAddressingReaches) {
    const float right = float(WIDTH);
    const float top = float(HEIGHT);
    const Stroke strokes[] = {
        {"out to the right", {100.5f, 45.5f}, {300.5f, 50.5f}},
        {"out to the left", {20.5f, 45.5f}, {-250.5f, 40.5f}},
        {"out at the top", {60.5f, 70.5f}, {65.5f, 400.5f}},
        {"out at the bottom", {60.5f, 20.5f}, {55.5f, -300.5f}},
        {"steeply out to the left", {30.5f, 20.5f}, {-60.5f, 95.5f}},
        {"steeply out to the right", {90.5f, 80.5f}, {190.5f, -5.5f}},
        {"steeply out at the top", {20.5f, 60.5f}, {100.5f, 150.5f}},
        {"steeply out at the bottom", {100.5f, 30.5f}, {10.5f, -70.5f}},
        {"along the right edge", {right, 5.5f}, {right - 1, 85.5f}},
        {"along the top edge", {5.5f, top}, {115.5f, top}},
        {"along the bottom edge", {5.5f, 0.5f}, {115.5f, 0.5f}},
        {"across from outside to outside", {-200.5f, -100.5f}, {300.5f, 200.5f}},
        {"from far away", {5000.5f, 45.5f}, {60.5f, 45.5f}},
        {"into the far corner", {60.5f, 45.5f}, {-3000.5f, -2000.5f}},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        DrawManager::destroyInstance();
        ReferencePainter expected = reference();
        stroke(s.from, s.to, 20, expected);
        EXPECT_EQ(differenceFrom(expected), "");
    }

    DrawManager::destroyInstance();
    ReferencePainter expected = reference();
    EXPECT_FALSE(stroke({-500, -500}, {-400, -520}, 30, expected)) << "wholly outside: nothing written";
}

// A point that is not a number, or endless, lies nowhere: no way leads to or from it, while the
// brush still paints at a sound end.
TEST_F(PaintTest, APointNowhereOnTheCanvasHasNoWayToOrFromIt) {
    const float nothing = std::numeric_limits<float>::quiet_NaN();
    const float endless = std::numeric_limits<float>::infinity();
    const Vec2 inside(60.5f, 45.5f);
    for (const Vec2& nowhere : {Vec2(nothing, 300), Vec2(300, nothing), Vec2(endless, 0), Vec2(0, -endless)}) {
        SCOPED_TRACE(std::to_string(nowhere.x) + ", " + std::to_string(nowhere.y));
        DrawManager::destroyInstance();
        DrawManager* painter = DrawManager::getInstance();
        ReferencePainter expected = reference();
        painter->onDrawBegan(window(inside));
        painter->drawImage(canvas, nowhere, painttest::WORKING, painttest::TARGET, DRAWTYPE::DRAWTYPE_COPY, 20, true);
        EXPECT_FALSE(painter->getChanged());
        painter->onDrawBegan(nowhere);
        painter->drawImage(canvas, window(inside), painttest::WORKING, painttest::TARGET, DRAWTYPE::DRAWTYPE_COPY, 20,
                           true);
        expected.paint(onCanvas(inside), onCanvas(inside), 20, false);
        EXPECT_EQ(differenceFrom(expected), "");
    }
    // Too far for any picture: the step is over at once.
    DrawManager::getInstance()->drawImage(canvas, {3e38f, -3e38f}, painttest::WORKING, painttest::TARGET,
                                          DRAWTYPE::DRAWTYPE_COPY, 20, true);
    DrawManager::getInstance()->drawImage(nullptr, {500, 500}, painttest::WORKING, painttest::TARGET,
                                          DRAWTYPE::DRAWTYPE_COPY, 20, true);
}

TEST_F(PaintTest, WithoutInterpolationOnlyTheCircleIsPainted) {
    DrawManager* painter = DrawManager::getInstance();
    ReferencePainter expected = reference();
    painter->onDrawBegan(window({10, 10}));
    painter->drawImage(canvas, window({80.5f, 50.5f}), painttest::WORKING, painttest::TARGET, DRAWTYPE::DRAWTYPE_COPY,
                       15, false);
    expected.paint(onCanvas({10, 10}), onCanvas({80.5f, 50.5f}), 15, false);
    EXPECT_EQ(differenceFrom(expected), "");
}

// One file can be a working and a target picture at once: the target keeps the file's own
// pixels, so painting with it takes the paint off again.
TEST_F(PaintTest, PaintingFromTheWorkingFileItselfPutsItsOwnPixelsBack) {
    ReferencePainter expected = reference();
    stroke({10.5f, 40.5f}, {110.5f, 40.5f}, 30, expected);
    ASSERT_NE(painttest::firstDifference(workingBytes, working()->getData(), working()->getDataLen(), WIDTH), "");

    DrawManager* painter = DrawManager::getInstance();
    painter->onDrawBegan(window({10.5f, 40.5f}));
    painter->drawImage(canvas, window({110.5f, 40.5f}), painttest::WORKING, painttest::WORKING, DRAWTYPE::DRAWTYPE_COPY,
                       30, true);
    EXPECT_TRUE(painter->getChanged());
    EXPECT_EQ(painttest::firstDifference(workingBytes, working()->getData(), working()->getDataLen(), WIDTH), "");
}

// Pictures that do not make a pair: the step is taken and counted, and nothing is written.
TEST_F(PaintTest, ATargetSmallerThanTheWorkingPictureOrAMissingFilePaintsNothing) {
    painttest::writePicture(content.file("small.png"), painttest::pattern(WIDTH, HEIGHT - 1, 4), WIDTH, HEIGHT - 1);
    testsupport::writeFile(content.file("broken.png"), "not a picture");
    const struct {
        const char* working;
        const char* target;
    } pairs[] = {
        {painttest::WORKING, "small.png"},
        {painttest::WORKING, "broken.png"},
        {painttest::WORKING, "missing.png"},
        {"missing.png", painttest::TARGET},
    };
    DrawManager* painter = DrawManager::getInstance();
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.working) + " from " + pair.target);
        const int steps = painter->getDrawLockNum();
        painter->onDrawBegan(window({10, 40}));
        painter->drawImage(canvas, window({110, 40}), pair.working, pair.target, DRAWTYPE::DRAWTYPE_COPY, 30, true);
        EXPECT_FALSE(painter->getChanged());
        EXPECT_EQ(painter->getDrawLockNum(), steps + 1);
    }
    EXPECT_EQ(painttest::firstDifference(workingBytes, working()->getData(), working()->getDataLen(), WIDTH), "");
    EXPECT_TRUE(painter->getPaintedInitFiles().empty());
}

// The footprint list may hold several ways at once: runs of a row that lie apart are each
// written, and runs that meet are written once.
TEST_F(PaintTest, FootprintsOfSeveralWaysArePaintedTogether) {
    const Stroke ways[] = {
        {"left", {5.5f, 30.5f}, {40.5f, 35.5f}},
        {"right", {80.5f, 30.5f}, {115.5f, 28.5f}},
        {"crossing", {60.5f, 5.5f}, {62.5f, 80.5f}},
    };
    DrawManager* painter = DrawManager::getInstance();
    painter->setInitImage(painter->getInitImageIcon(painttest::WORKING));
    painter->setDrawImage(painter->getDrawImageIcon(painttest::TARGET));
    painter->setRadius(15);
    painter->setIsAuto(true);
    ReferencePainter expected = reference();
    for (const Stroke& way : ways) {
        painter->decodeDrawImage(way.from, way.to);
        expected.paint(way.from, way.to, 15, true);
    }
    painter->drawCopyData();
    EXPECT_TRUE(painter->getChanged());
    EXPECT_EQ(differenceFrom(expected), "");
}
