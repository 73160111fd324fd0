/*
 * Checks how a loading bar turns a percentage into the part of its picture that shows. Bars are
 * made from a picture written for the fixture, given a percentage and an edge to grow from, then
 * asked for two rectangles: one in picture pixels, one in the bar's own space. Out-of-range
 * percentages and a missing picture are covered too.
 */
#include "Pictures.h"
#include "support/HeadlessFixture.h"

#include "engine/ui/LoadingBar.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

class LoadingBarTest : public testsupport::HeadlessTest {
protected:
    // Initialised after the base class, so bed already exists. The rectangles below depend on the
    // 200 by 20 size.
    std::string picture = uitest::writePicture(bed.writablePath(), "bar.png", 200, 20);
};

TEST_F(LoadingBarTest, PercentIsClampedToZeroThroughHundred) {
    struct Case {
        float given, kept;
    };
    // NaN comes right after 150, which leaves 100 behind, so a setter that merely ignored it would
    // fail. It needs its own care because every ordering comparison with NaN is false.
    const Case cases[] = {{-5, 0},    {0, 0},     {37.5f, 37.5f},
                          {100, 100}, {150, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    LoadingBar* bar = LoadingBar::create(picture, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        bar->setPercent(c.given);
        EXPECT_EQ(bar->getPercent(), c.kept);
    }
}

TEST_F(LoadingBarTest, TheVisiblePartGrowsFromTheChosenEdge) {
    struct Case {
        LoadingBar::Direction direction;
        float percent;
        Rect texture; // pixels of the 200 × 20 picture
        Rect node;    // in the bar's 400 × 10 node space
    };
    // At 25 percent, 50 of the 200 picture pixels and 100 of the 400 node units show. From the
    // right they start at 200 - 50 = 150 and 400 - 100 = 300.
    const Case cases[] = {
        {LoadingBar::Direction::LEFT, 25, {0, 0, 50, 20}, {0, 0, 100, 10}},
        {LoadingBar::Direction::RIGHT, 25, {150, 0, 50, 20}, {300, 0, 100, 10}},
        {LoadingBar::Direction::LEFT, 0, {0, 0, 0, 20}, {0, 0, 0, 10}},
        {LoadingBar::Direction::RIGHT, 100, {0, 0, 200, 20}, {0, 0, 400, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.direction == LoadingBar::Direction::LEFT ? "left " : "right ")
                                        << c.percent);
        LoadingBar* bar = LoadingBar::create(picture, c.direction, c.percent);
        EXPECT_EQ(bar->getContentSize(), Size(200, 20)) << "sized by its picture";
        EXPECT_EQ(bar->getVisibleTextureRect(), c.texture);
        // Twice as wide and half as high as the picture, so mixing up the two spaces would give
        // wrong numbers.
        bar->setContentSize({400, 10});
        EXPECT_EQ(bar->getVisibleRect(), c.node);
    }
}

TEST_F(LoadingBarTest, AMissingPictureGivesAnEmptyBarThatKeepsItsPercent) {
    LoadingBar* bar = LoadingBar::create("no/such/bar.png", 40);
    EXPECT_EQ(bar->getTexture(), nullptr);
    // With no picture there is no size, so 40 percent of it is an empty rectangle, yet the
    // percentage itself is kept.
    EXPECT_EQ(bar->getContentSize(), Size::ZERO);
    EXPECT_EQ(bar->getVisibleTextureRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(bar->getPercent(), 40);
}

} // namespace
