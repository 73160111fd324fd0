/*
 * Loads small JSON layouts, from bytes or from files in the test's content folder, and checks how
 * ReaderManager fits their root to a 1080 x 1920 screen and starts their timeline. Fitting has two
 * steps: the design size passed in sets the scale, then the alignment shares out the space the
 * scaled area leaves. The expected results stand in one table, and the later tests check their
 * nodes through the same helper.
 */
#include "ViewTestBed.h"

#include "game/framework/ReaderManager.h"

#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"

using namespace partysalon;

using engine::Node;
using engine::Vec2;
using viewtest::ViewTest;

namespace {

// A design-sized root whose file gives it an anchor and a position of its own.
const std::string DESIGN_LAYOUT =
    R"({"format": 1, "root": {"name": "root", "anchor": [0.2, 0.3], "position": [33, 44], "size": [680, 1210]}})";

// The empty node name means the root itself. Opacity climbs by 4 a frame, so a reading tells which
// frame the timeline is at: 120 is frame 30.
const std::string ANIMATED_LAYOUT = R"({"format": 1,
  "root": {"name": "root", "size": [680, 1210]},
  "timeline": {"duration": 60, "tracks": [
    {"node": "", "property": "opacity", "keyframes": [{"frame": 0, "value": 0}, {"frame": 60, "value": 240}]}]}})";

// The braces pick the iterator-range constructor, so the result holds the text's characters with
// no closing zero.
std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One alignment and scale with the root's expected state. FILE_ANCHOR in a row means that the
// alignment leaves the file's anchor alone and places the node by position; the other rows replace
// the anchor too. The file's own position, (33, 44), survives in no row, not even with ALIGN_NONE.
struct FitCase {
    ALIGNTYPE align;
    SCALETYPE scale;
    float scaleX, scaleY;
    Vec2 anchor;
    Vec2 position;
};

// The smaller ratio shows the whole design area, the larger covers the whole screen. They differ
// by only about 0.0015, so the checks need tight tolerances to tell them apart.
constexpr float SMALL = 1.5867769f; // 1920 / 1210
constexpr float BIG = 1.5882353f;   // 1080 / 680
// Repeats the anchor written in DESIGN_LAYOUT; the two must change together.
const Vec2 FILE_ANCHOR(0.2f, 0.3f);

// Unscaled, the design area leaves 400 points to the right and 710 above.
const FitCase FIT_CASES[] = {
    {ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {0, 0}},
    {ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_NONE, 1, 1, {0.5f, 0.5f}, {540, 960}},
    {ALIGNTYPE::ALIGN_LEFT_BOTTOM, SCALETYPE::SCALE_NONE, 1, 1, {0, 0}, {0, 0}},
    {ALIGNTYPE::ALIGN_LEFT_TOP, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {0, 710}},
    {ALIGNTYPE::ALIGN_LEFT_CENTER, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {0, 355}},
    {ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {200, 710}},
    {ALIGNTYPE::ALIGN_RIGHT_BOTTOM, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {400, 0}},
    {ALIGNTYPE::ALIGN_RIGHT_TOP, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {400, 710}},
    {ALIGNTYPE::ALIGN_RIGHT_CENTER, SCALETYPE::SCALE_NONE, 1, 1, FILE_ANCHOR, {400, 355}},
    {ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_NONE, 1, 1, {0.5f, 0}, {540, 0}},
    // Fitted, the design area is 1079.008 x 1920: a sliver of a point to the right.
    {ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL, SMALL, SMALL, {0.5f, 0.5f}, {540, 960}},
    {ALIGNTYPE::ALIGN_RIGHT_TOP, SCALETYPE::SCALE_SMALL, SMALL, SMALL, FILE_ANCHOR, {0.99174f, 0}},
    {ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_SMALL, SMALL, SMALL, FILE_ANCHOR, {0.49587f, 0}},
    // Filled, it is 1080 x 1921.765: cropped above.
    {ALIGNTYPE::ALIGN_LEFT_TOP, SCALETYPE::SCALE_BIG, BIG, BIG, FILE_ANCHOR, {0, -1.76471f}},
    {ALIGNTYPE::ALIGN_RIGHT_CENTER, SCALETYPE::SCALE_BIG, BIG, BIG, FILE_ANCHOR, {0, -0.88235f}},
    {ALIGNTYPE::ALIGN_RIGHT_TOP, SCALETYPE::SCALE_FULL, BIG, SMALL, FILE_ANCHOR, {0, 0}},
    {ALIGNTYPE::ALIGN_LEFT_CENTER, SCALETYPE::SCALE_FULL_X, BIG, BIG, FILE_ANCHOR, {0, -0.88235f}},
    {ALIGNTYPE::ALIGN_RIGHT_BOTTOM, SCALETYPE::SCALE_FULL_Y, SMALL, SMALL, FILE_ANCHOR, {0.99174f, 0}},
};

// Positions get an absolute tolerance because they are small differences of large numbers, such as
// 1080 - 1079.008 = 0.992, where float rounding weighs more than in the scales and anchors.
void expectFitted(Node* node, const FitCase& c) {
    EXPECT_FLOAT_EQ(node->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(node->getScaleY(), c.scaleY);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().x, c.anchor.x);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().y, c.anchor.y);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-3);
}

} // namespace

TEST_F(ViewTest, LayoutIsScaledThenAlignedOnTheScreen) {
    for (const FitCase& c : FIT_CASES) {
        SCOPED_TRACE(testing::Message() << "align " << int(c.align) << ", scale " << int(c.scale));
        Node* node = ReaderManager::getNodeFromStudio(bytes(DESIGN_LAYOUT), c.align, c.scale, 680, 1210);
        EXPECT_EQ(node->getName(), "root");
        // The layout's own root comes back, not a wrapper around it, and it is left to the caller
        // to add it to a parent.
        EXPECT_EQ(node->getParent(), nullptr);
        expectFitted(node, c);
    }
}

TEST_F(ViewTest, LayoutFileCentredAndFittedOnA1080By1920Screen) {
    content.text("w_csb/design.csb", DESIGN_LAYOUT);
    Node* node = ReaderManager::getNodeFromStudio("w_csb/design.csb", ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL,
                                                  680, 1210);
    EXPECT_EQ(node->getName(), "root");
    EXPECT_NEAR(node->getScale(), 1.5868f, 1e-4);
    expectFitted(node, {ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL, SMALL, SMALL, {0.5f, 0.5f}, {540, 960}});
}

TEST_F(ViewTest, MissingLayoutGivesAnEmptyNodeThatIsStillFitted) {
    // No file of this name is written. An empty node has no size to go by, so the expected scale
    // can only come from the 680 and 1210 passed in.
    Node* node = ReaderManager::getNodeFromStudio("w_csb/none.csb", ALIGNTYPE::ALIGN_BOTTOM_CENTER,
                                                  SCALETYPE::SCALE_BIG, 680, 1210);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    expectFitted(node, {ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_BIG, BIG, BIG, {0.5f, 0}, {540, 0}});
}

TEST_F(ViewTest, AnimatedLayoutPlaysItsTimelineFromFrameZeroUnderTag1101) {
    content.text("w_csb/anim.csb", ANIMATED_LAYOUT);
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        Node* node = ReaderManager::getActionNodeFromStudio("w_csb/anim.csb", ALIGNTYPE::ALIGN_CENTER,
                                                            SCALETYPE::SCALE_SMALL, loop, 680, 1210);
        expectFitted(node, {ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL, SMALL, SMALL, {0.5f, 0.5f}, {540, 960}});
        // The cast gives null both when no action has the tag and when the tagged action is not a
        // timeline.
        auto* timeline = dynamic_cast<engine::Timeline*>(node->getActionByTag(1101));
        ASSERT_NE(timeline, nullptr);
        // Frame 0 is already applied although the node is in no scene and no time has passed, so
        // the layout never flashes at full opacity first.
        EXPECT_EQ(node->getOpacity(), 0);
        bed.scene()->addChild(node);
        // Half a second at 60 frames a second is frame 30, value 120; the tolerance of 12 allows
        // three frames either way.
        bed.advance(0.5f);
        EXPECT_NEAR(node->getOpacity(), 120, 12);
        // That makes 1.25 s, or 75 frames, in all: a loop has wrapped round to frame 15, value 60,
        // while a single run rests at the last keyframe, 240.
        bed.advance(0.75f); // past the end frame
        EXPECT_EQ(timeline->isPlaying(), loop);
        if (loop)
            EXPECT_NEAR(node->getOpacity(), 60, 12);
        else
            EXPECT_EQ(node->getOpacity(), 240);
        node->removeFromParent();
    }
}

TEST_F(ViewTest, LayoutTimelineAloneIsTaggedAndStartedForTheCallerToRun) {
    content.text("w_csb/anim.csb", ANIMATED_LAYOUT);
    engine::Timeline* timeline = ReaderManager::getActionFromStudio("w_csb/anim.csb", true);
    EXPECT_EQ(timeline->getTag(), 1101);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLooping());
    EXPECT_EQ(timeline->getStartFrame(), 0);

    Node* node =
        ReaderManager::getNodeFromStudio("w_csb/anim.csb", ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE, 680, 1210);
    // A value the timeline would not start from, so the 0 read below proves that running the
    // action applies frame 0 at once.
    node->setOpacity(200);
    bed.scene()->addChild(node);
    node->runAction(timeline);
    EXPECT_EQ(node->getOpacity(), 0);
}
