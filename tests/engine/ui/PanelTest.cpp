/*
 * Checks where a panel puts its children for each layout type. The tests share one builder that
 * returns a panel not yet laid out, so they choose the moment of `doLayout` themselves. Results
 * are read back as bounding boxes when a layout should move the children, and as raw positions
 * when it should not.
 */
#include "support/HeadlessFixture.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

using PanelTest = testsupport::HeadlessTest;

// A 300 × 200 panel with three children of different sizes and anchors, one scaled.
Panel* panelWithChildren(Panel::LayoutType type) {
    Panel* panel = Panel::create();
    panel->setContentSize({300, 200});
    panel->setLayoutType(type);
    const struct {
        Size size;
        Vec2 anchor;
        float scale;
    } children[] = {{{40, 20}, {0, 0}, 1}, {{30, 30}, {0.5f, 0.5f}, 2}, {{10, 50}, {1, 1}, 1}};
    for (const auto& c : children) {
        Node* child = Node::create();
        child->setContentSize(c.size);
        child->setAnchorPoint(c.anchor);
        child->setScale(c.scale);
        // Neither line layout would leave a child at this spot, so finding it unchanged proves
        // that no layout ran.
        child->setPosition({123, 45});
        panel->addChild(child);
    }
    return panel;
}

// A bounding box already includes scale and anchor, so the expected values are the same kind of
// rectangle for all three children.
std::vector<Rect> boxes(Panel* panel) {
    std::vector<Rect> result;
    for (Node* child : panel->getChildren()) result.push_back(child->getBoundingBox());
    return result;
}

TEST_F(PanelTest, HorizontalLinesChildrenUpFromTheLeftAlongTheTop) {
    Panel* panel = panelWithChildren(Panel::LayoutType::HORIZONTAL);
    panel->doLayout();
    // The second child is 30 × 30 at scale 2, so it takes 60 × 60: it starts at x = 40, its bottom
    // is at 200 - 60 = 140, and the third begins at 40 + 60 = 100.
    EXPECT_EQ(boxes(panel), (std::vector<Rect>{{0, 180, 40, 20}, {40, 140, 60, 60}, {100, 150, 10, 50}}));
}

TEST_F(PanelTest, VerticalStacksChildrenDownFromTheTopAlongTheLeft) {
    Panel* panel = panelWithChildren(Panel::LayoutType::VERTICAL);
    panel->doLayout();
    EXPECT_EQ(boxes(panel), (std::vector<Rect>{{0, 180, 40, 20}, {0, 120, 60, 60}, {0, 70, 10, 50}}));
}

TEST_F(PanelTest, ChildrenKeepTheirPlacesUntilALayoutIsAskedFor) {
    for (auto type : {Panel::LayoutType::ABSOLUTE, Panel::LayoutType::HORIZONTAL, Panel::LayoutType::VERTICAL}) {
        Panel* panel = panelWithChildren(type);
        bed.scene()->addChild(panel);
        bed.frame();
        for (Node* child : panel->getChildren()) EXPECT_EQ(child->getPosition(), Vec2(123, 45));
    }
    Panel* absolute = panelWithChildren(Panel::LayoutType::ABSOLUTE);
    absolute->doLayout();
    for (Node* child : absolute->getChildren()) EXPECT_EQ(child->getPosition(), Vec2(123, 45));
}

} // namespace
