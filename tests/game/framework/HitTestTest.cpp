#include "ViewTestBed.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <functional>

using engine::Color4;
using engine::Node;
using engine::Vec2;
using viewtest::ViewTest;

namespace {

const Color4 SOLID(200, 40, 90, 255);
const Color4 CLEAR(0, 0, 0, 0);

// A 20 x 20 sprite at (10, 10) in a parent placed at (100, 100) and scaled by 2, under a
// grandparent: on screen it covers (120, 120) to (160, 160).
class HitTest : public ViewTest {
protected:
    void SetUp() override {
        content.picture("solid.png", 20, 20, [](int, int) { return SOLID; });
        grand = Node::create();
        parent = Node::create();
        parent->setPosition(100, 100);
        parent->setScale(2);
        node = engine::Sprite::create("solid.png");
        // With the anchor in the corner, the box in the parent's space runs from (10, 10) to (30,
        // 30). On screen that is 100 + 2 * 10 = 120 to 100 + 2 * 30 = 160.
        node->setAnchorPoint({0, 0});
        node->setPosition(10, 10);
        bed.scene()->addChild(grand);
        grand->addChild(parent);
        parent->addChild(node);
    }
    Node* grand = nullptr;
    Node* parent = nullptr;
    Node* node = nullptr;
};

using HitFunction = std::function<bool(Node*, const Vec2&)>;
// Wraps hit tests with different parameters in one signature; the name goes into the failure
// message.
struct NamedHit {
    const char* name;
    HitFunction hit;
};
// The extra arguments are chosen so that the sprite's centre is a hit for all four. For the
// circle, the centre is about 14 from the node's position in the parent's space, well within the
// radius of 50.
const NamedHit HIT_TESTS[] = {
    {"box", [](Node* n, const Vec2& p) { return BaseView::getIsClickNode(n, p); }},
    {"rect", [](Node* n, const Vec2& p) { return BaseView::getIsClickNodeRect(n, p, 10); }},
    {"circle", [](Node* n, const Vec2& p) { return BaseView::getIsClickNodeCircle(n, p, 100); }},
    {"pixel", [](Node* n, const Vec2& p) { return BaseView::getIsClickColor(n, "solid.png", p); }},
};

} // namespace

TEST_F(HitTest, HiddenTransparentOrHiddenAncestorNodesAreNeverHit) {
    const Vec2 centre(140, 140);
    struct Condition {
        const char* name;
        std::function<void()> apply;
        bool hit;
    };
    // Only an opacity of exactly 0 hides the node. At 1 even the pixel test hits, because it reads
    // the alpha of the picture and not the node's opacity.
    const Condition conditions[] = {
        {"shown", [] {}, true},
        {"hidden", [this] { node->setVisible(false); }, false},
        {"opacity 0", [this] { node->setOpacity(0); }, false},
        {"opacity 1", [this] { node->setOpacity(1); }, true},
        {"parent hidden", [this] { parent->setVisible(false); }, false},
        {"grandparent hidden", [this] { grand->setVisible(false); }, false},
    };
    for (const NamedHit& test : HIT_TESTS) {
        EXPECT_FALSE(test.hit(nullptr, centre)) << test.name << " of a null node";
        for (const Condition& condition : conditions) {
            // Everything is reset before each condition, as the conditions change the shared nodes
            // and would otherwise pile up.
            node->setVisible(true);
            node->setOpacity(255);
            parent->setVisible(true);
            grand->setVisible(true);
            condition.apply();
            EXPECT_EQ(test.hit(node, centre), condition.hit) << test.name << ", " << condition.name;
        }
    }
}

TEST_F(HitTest, BoxTestUsesTheBoundingBoxInTheParentsSpaceEdgesIncluded) {
    // In the parent's space 120 and 160 become 10 and 30, right on the edges. 119 becomes 9.5 and
    // 161 becomes 30.5, both just outside.
    const std::pair<Vec2, bool> cases[] = {
        {{140, 140}, true},  {{120, 120}, true},  {{160, 160}, true},
        {{119, 140}, false}, {{140, 161}, false}, {{100, 100}, false},
    };
    for (const auto& [point, hit] : cases)
        EXPECT_EQ(BaseView::getIsClickNode(node, point), hit) << point.x << ", " << point.y;
}

TEST_F(HitTest, RectTestAddsAFingerSquareScaledToTheScreen) {
    // A side of 10 on this screen is 15.87 in the parent's space: a reach of 7.93 beyond the box,
    // whose left edge is at x = 10 there (120 on screen).
    const std::pair<float, bool> cases[] = {{7.5f, true}, {8.5f, false}};
    for (const auto& [reach, hit] : cases) {
        // Converts back to the screen a point that lies `reach` to the left of the box: 7.5 gives
        // x = 105 and 8.5 gives x = 103.
        const Vec2 point(100 + 2 * (10 - reach), 140);
        EXPECT_EQ(BaseView::getIsClickNodeRect(node, point, 10), hit) << reach;
    }
    // A side of 0 adds no reach, so 9.5 in the parent's space misses the edge at 10, as in the
    // plain box test.
    EXPECT_FALSE(BaseView::getIsClickNodeRect(node, {119, 140}, 0));
}

TEST_F(HitTest, CircleTestIsStrictlyWithinHalfTheDiameterOfThePosition) {
    // The node's position is (10, 10) in the parent's space, (120, 120) on screen.
    EXPECT_TRUE(BaseView::getIsClickNodeCircle(node, {120, 139.8f}, 20));
    // Screen y 140 is 20 in the parent's space, exactly 10 from the position. That equals half of
    // 20 and so misses, while half of 20.01 is 10.005 and hits.
    EXPECT_FALSE(BaseView::getIsClickNodeCircle(node, {120, 140}, 20));
    EXPECT_TRUE(BaseView::getIsClickNodeCircle(node, {120, 140}, 20.01f));
}

namespace {

// The sprite of `file` at (100, 200), unscaled, so picture point (x, y) is screen (100 + x, 200 + y).
class PixelTest : public ViewTest {
protected:
    // Sprites from earlier calls stay in the scene. That does no harm, because the hit test is
    // asked about one given node and not about the scene.
    Node* spriteOf(const std::string& file) {
        Node* sprite = engine::Sprite::create(file);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(100, 200);
        bed.scene()->addChild(sprite);
        return sprite;
    }
    bool hits(const std::string& file, float x, float y) {
        return BaseView::getIsClickColor(spriteOf(file), file, {100 + x, 200 + y});
    }
};

} // namespace

TEST_F(PixelTest, NearThePictureEdgesOnlySamplesInsideThePictureCount) {
    content.picture("solid.png", 20, 20, [](int, int) { return SOLID; });
    // The patch is 6 x 6 samples, from 3 before the point to 2 after it on each axis. At x = 18 it
    // tries columns 15 to 20; column 20 lies outside the picture, which leaves 5 * 6 = 30 samples,
    // just enough for a hit.
    struct Case {
        float x, y;
        bool hit;
    };
    // A sample at row r reads buffer row 20 - r: row 0 falls outside, row 20 is the top row.
    const Case cases[] = {
        {10, 10, true},     // 36 samples
        {1, 1, false},      // columns 0..3, rows 1..3: 12
        {1.5f, 10, false},  // columns 0..3, none twice: 24
        {18, 10, true},     // columns 15..19: 30
        {19.5f, 10, false}, // columns 16..19: 24
        {10, 19.5f, true},  // rows 16..20: 30
        {10, 3, true},      // rows 1..5: 30
        {10, 2, false},     // rows 1..4: 24
        {-0.5f, 10, false}, // outside the box
    };
    for (const Case& c : cases) EXPECT_EQ(hits("solid.png", c.x, c.y), c.hit) << c.x << ", " << c.y;
}

TEST_F(PixelTest, TransparentHolesAndThinGapsFollowTheThirtyOfThirtySixRule) {
    // The hole spans columns 5 to 14. A touch at x = 17 samples columns 14 to 19 and loses one of
    // them; at x = 16 it samples 13 to 18 and loses two.
    content.picture("hole.png", 20, 20,
                    [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15 ? CLEAR : SOLID; });
    // Each clear column inside the patch costs 6 of the 36 samples, so one is tolerated and two
    // are not.
    content.picture("gap1.png", 20, 20, [](int x, int) { return x == 10 ? CLEAR : SOLID; });
    content.picture("gap2.png", 20, 20, [](int x, int) { return x == 10 || x == 11 ? CLEAR : SOLID; });
    EXPECT_FALSE(hits("hole.png", 10, 10));
    EXPECT_TRUE(hits("hole.png", 17, 10));  // one column of the hole in the patch: 30 solid
    EXPECT_FALSE(hits("hole.png", 16, 10)); // two columns: 24
    EXPECT_TRUE(hits("gap1.png", 10, 10));  // 30 solid samples
    EXPECT_FALSE(hits("gap2.png", 10, 10)); // 24
}

TEST_F(PixelTest, OnlyAlphaAbove199CountsAsSolid) {
    // The whole picture has one alpha, so either all 36 samples count or none do, and the two
    // pictures pin the limit between 199 and 200.
    content.picture("a200.png", 20, 20, [](int, int) { return Color4(10, 10, 10, 200); });
    content.picture("a199.png", 20, 20, [](int, int) { return Color4(10, 10, 10, 199); });
    EXPECT_TRUE(hits("a200.png", 10, 10));
    EXPECT_FALSE(hits("a199.png", 10, 10));
}

TEST_F(PixelTest, MissingPictureIsNeverHit) {
    content.picture("solid.png", 20, 20, [](int, int) { return SOLID; });
    // This is picture point (10, 10), a hit with the sprite's own file, so only the missing
    // picture can make it fail.
    EXPECT_FALSE(BaseView::getIsClickColor(spriteOf("solid.png"), "none.png", {110, 210}));
}

// A picture tapped again and again (a friend hit by every squirt) is read from its file once a
// screen: a change of its file shows only once the pictures are let go at the next screen.
TEST_F(PixelTest, APictureIsReadOnceUntilThePixelTestsLetGoOfIt) {
    content.picture("friend.png", 20, 20, [](int, int) { return SOLID; });
    EXPECT_TRUE(hits("friend.png", 10, 10));
    content.picture("friend.png", 20, 20, [](int, int) { return CLEAR; });
    EXPECT_TRUE(hits("friend.png", 10, 10)) << "the second tap reads the file again";
    BaseView::forgetHitPictures();
    EXPECT_FALSE(hits("friend.png", 10, 10));
}
