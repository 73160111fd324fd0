/*
 * Checks where nodes end up and how points, touches, opacity and colour pass through the node
 * tree. Most tests build small boxes with a given size, anchor and position, apply scale or
 * rotation, and compare the result with coordinates worked out by hand. The y axis points up, and
 * positive rotation is clockwise. The last two tests leave geometry aside and follow how a
 * parent's opacity and colour reach its descendants.
 */
#include "support/HeadlessFixture.h"

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using NodeGeometry = testsupport::HeadlessTest;

// Leaves room for float rounding, since the sine and cosine of a quarter turn do not come out as
// exact 0 and 1.
constexpr float EPS = 1e-3f;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.getMinX(), expected.getMinX(), EPS);
    EXPECT_NEAR(actual.getMinY(), expected.getMinY(), EPS);
    EXPECT_NEAR(actual.size.width, expected.size.width, EPS);
    EXPECT_NEAR(actual.size.height, expected.size.height, EPS);
}

// The position is where the anchor point lands, so with a centred anchor the box reaches half its
// size to either side.
Node* box(float w, float h, Vec2 anchor, Vec2 position) {
    Node* node = Node::create();
    node->setContentSize({w, h});
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    return node;
}

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect expected;
};

TEST_F(NodeGeometry, BoundingBoxInParentSpace) {
    // The box is 40 by 20 with its anchor at (100, 50). Scaled 2 by 3 around the centre, it is 80
    // by 60 from (100 - 40, 50 - 30) = (60, 20). Turned a quarter clockwise around its corner, its
    // width points down and its height points right, so it spans (100, 10) to (120, 50).
    const BoxCase cases[] = {
        {"plain", {0, 0}, 1, 1, 0, {100, 50, 40, 20}},
        {"centred anchor", {0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}},
        {"scaled around the anchor", {0.5f, 0.5f}, 2, 3, 0, {60, 20, 80, 60}},
        {"mirrored", {0, 0}, -1, 1, 0, {60, 50, 40, 20}},
        {"quarter turn clockwise", {0, 0}, 1, 1, 90, {100, 10, 20, 40}},
        {"half turn around the centre", {0.5f, 0.5f}, 1, 1, 180, {80, 40, 40, 20}},
    };
    for (const BoxCase& c : cases) {
        // Names the case in failures reported from inside expectNear, where the failing line is
        // the same for each case.
        SCOPED_TRACE(c.what);
        Node* node = box(40, 20, c.anchor, {100, 50});
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->getBoundingBox(), c.expected);
    }
}

TEST_F(NodeGeometry, RotationIsClockwise) {
    Node* node = box(10, 10, {0, 0}, {0, 0});
    node->setRotation(90);
    // The node's +x axis points down the screen after a clockwise quarter turn.
    expectNear(node->convertToWorldSpace({1, 0}), {0, -1});
    expectNear(node->convertToWorldSpace({0, 1}), {1, 0});
}

TEST_F(NodeGeometry, SkewRotationsTurnOneAxisEach) {
    Node* node = box(10, 10, {0, 0}, {0, 0});
    // Skew X turns only the node's y axis and skew Y only its x axis. With both at the same angle
    // the two together would act as a plain rotation.
    node->setRotationSkewX(90);
    expectNear(node->convertToWorldSpace({1, 0}), {1, 0});
    expectNear(node->convertToWorldSpace({0, 1}), {1, 0});
    // Back to zero first, so that the second half measures skew Y alone.
    node->setRotationSkewX(0);
    node->setRotationSkewY(90);
    expectNear(node->convertToWorldSpace({1, 0}), {0, -1});
    expectNear(node->convertToWorldSpace({0, 1}), {0, 1});
}

TEST_F(NodeGeometry, PointsConvertThroughRotatedScaledAnchoredParents) {
    Node* outer = box(200, 100, {0.5f, 0.5f}, {500, 800});
    outer->setScale(2);
    outer->setRotation(90);
    Node* inner = box(50, 50, {1, 1}, {40, 30});
    inner->setScaleX(0.5f);
    outer->addChild(inner);
    bed.scene()->addChild(outer);

    // inner's origin: anchor (1,1) at (40,30) scaled 0.5 in x -> inner (0,0) is outer (15,-20).
    // outer (15,-20) from its anchor (100,50) is (-85,-70), scaled 2 -> (-170,-140),
    // turned 90° clockwise (x,y) -> (y,-x) = (-140,170), plus (500,800).
    const Vec2 world = inner->convertToWorldSpace({0, 0});
    expectNear(world, {360, 970});
    expectNear(inner->convertToNodeSpace(world), {0, 0});

    // Converting to world space and back must give the same point, also for one outside the box
    // such as (12.5, -3).
    for (Vec2 p : {Vec2(0, 0), Vec2(12.5f, -3), Vec2(50, 50)}) {
        expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p);
        expectNear(inner->convertToNodeSpaceAR(inner->convertToWorldSpaceAR(p)), p);
    }
    // The AR variants measure from the anchor, which for (1, 1) on a 50 by 50 box is the point
    // (50, 50).
    expectNear(inner->convertToWorldSpaceAR({0, 0}), inner->convertToWorldSpace({50, 50}));
}

TEST_F(NodeGeometry, TouchesConvertFromTheirWindowLocation) {
    Node* node = box(100, 100, {0.5f, 0.5f}, {300, 400});
    node->setScale(0.5f);
    bed.scene()->addChild(node);
    Touch touch(1, {300, 400});
    // The touch lies on the node's position, so it maps to the centred anchor, (50, 50) in the
    // box.
    expectNear(node->convertTouchToNodeSpace(&touch), {50, 50});
    expectNear(node->convertTouchToNodeSpaceAR(&touch), {0, 0});
    touch.moveTo({310, 390});
    // The touch moved by (10, -10) in the window. At scale 0.5 that is (20, -20) inside the node,
    // so (50, 50) becomes (70, 30).
    expectNear(node->convertTouchToNodeSpace(&touch), {70, 30});
    expectNear(touch.getPreviousLocation(), {300, 400});
    expectNear(touch.getStartLocation(), {300, 400});
}

TEST_F(NodeGeometry, ZeroScaleKeepsConversionsFinite) {
    Node* node = box(10, 10, {0.5f, 0.5f}, {5, 5});
    // A scale of zero flattens the transform so that it has no inverse; dividing by it would give
    // infinities or NaN.
    node->setScale(0);
    // The whole node lies on its position...
    expectNear(node->convertToWorldSpace({3, 7}), {5, 5});
    expectNear(node->getBoundingBox(), Rect(5, 5, 0, 0));
    // ...and no point maps back into it: world points pass through as they are.
    expectNear(node->convertToNodeSpace({100, 100}), {100, 100});
}

TEST_F(NodeGeometry, OpacityCascadesOnlyThroughCascadingParents) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->setOpacity(200);

    root->setOpacity(128);
    EXPECT_EQ(middle->getDisplayedOpacity(), 255) << "the root does not cascade";

    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200) << "the middle does not cascade";

    middle->setCascadeOpacityEnabled(true);
    // Own opacity times the parent's displayed opacity over 255, in whole numbers: 200 * 128 / 255
    // = 100.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(leaf->getOpacity(), 200) << "the node's own opacity is kept";

    root->setOpacity(0);
    // The change at the root has to travel down two levels, through the displayed opacity of the
    // middle node.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);

    // A child added later takes the cascade at once.
    Node* late = Node::create();
    middle->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 0);
    root->setOpacity(255);
    // The late child's own opacity was 255 all along; only its displayed value had been held at 0.
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(NodeGeometry, ColourCascadesMultiplying) {
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    root->setCascadeColorEnabled(true);
    root->setColor({255, 128, 0});
    leaf->setColor({128, 255, 255});
    // Each channel is multiplied and divided by 255: red 128 * 255 / 255 = 128, green 255 * 128 /
    // 255 = 128, blue 255 * 0 / 255 = 0.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3(128, 128, 0));
    EXPECT_EQ(leaf->getColor(), Color3(128, 255, 255));
    root->setCascadeColorEnabled(false);
    // Switching the cascade off must update the child at once, without its colour being set again.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3(128, 255, 255));
}

} // namespace
