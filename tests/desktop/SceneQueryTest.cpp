/*
 * Checks how a scene tree is searched and reported: the top-most visible match for a name and tag,
 * whether a node is visible, hidden or absent, its box on the screen, and the tree as JSON. Each
 * test builds a small tree under the test bed's scene and then queries it. Visibility depends on
 * the whole chain of ancestors, not just on the node's own flag, and a target without a tag
 * matches any tag.
 */
#include "desktop/SceneQuery.h"

#include "support/HeadlessFixture.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>
#include "engine/base/RapidJson.h"

using namespace desktop;
using engine::Node;

namespace {

class SceneQuery : public testsupport::HeadlessTest {
protected:
    // The area is in the parent's coordinates. Its origin becomes the node's position, so it is
    // the lower-left corner only while the anchor point is at zero.
    Node* add(Node* parent, const std::string& name, int tag, engine::Rect area, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        node->setTag(tag);
        node->setPosition(area.origin);
        node->setContentSize(area.size);
        parent->addChild(node, z);
        return node;
    }
};

TEST_F(SceneQuery, FindsTheTopMostNodeThatIsVisibleWithAllItsAncestors) {
    Node* scene = bed.scene();
    Node* below = add(scene, "button", 1, {0, 0, 10, 10});
    // The group lies at z 5, between the plain button at 0 and the one with tag 2 at 9. Once
    // shown, its button wins over the plain one although its own z is also 0: the order of the
    // ancestors decides.
    Node* hiddenGroup = add(scene, "group", -1, {0, 0, 100, 100}, 5);
    add(hiddenGroup, "button", 1, {0, 0, 10, 10});
    hiddenGroup->setVisible(false);
    Node* otherTag = add(scene, "button", 2, {0, 0, 10, 10}, 9);

    EXPECT_EQ(findTopMostVisible(scene, {"button", 1}), below) << "the one above is under a hidden parent";
    EXPECT_EQ(findTopMostVisible(scene, {"button", std::nullopt}), otherTag) << "any tag: the one drawn last";
    hiddenGroup->setVisible(true);
    EXPECT_EQ(findTopMostVisible(scene, {"button", 1}), hiddenGroup->getChildren()[0]);
    EXPECT_EQ(findTopMostVisible(scene, {"button", 3}), nullptr);
    // With the front button hidden, a search for any tag moves on to the next one down, the button
    // in the group.
    otherTag->setVisible(false);
    EXPECT_EQ(findTopMostVisible(scene, {"button", std::nullopt}), hiddenGroup->getChildren()[0]);
}

TEST_F(SceneQuery, ANodeIsVisibleHiddenOrAbsent) {
    Node* scene = bed.scene();
    Node* group = add(scene, "group", -1, {0, 0, 100, 100});
    add(group, "star", 1, {0, 0, 10, 10});
    Node* hiddenStar = add(scene, "star", 2, {0, 0, 10, 10});
    hiddenStar->setVisible(false);
    // A second node with the same name and tag, hidden and added later. One visible match is
    // enough, so star 1 still counts as visible.
    add(scene, "star", 1, {0, 0, 10, 10})->setVisible(false);
    struct Case {
        NodeTarget target;
        NodePresence presence;
    };
    const Case cases[] = {
        {{"star", 1}, NodePresence::VISIBLE},
        {{"star", std::nullopt}, NodePresence::VISIBLE},
        {{"star", 2}, NodePresence::HIDDEN},
        {{"star", 3}, NodePresence::ABSENT},
        {{"moon", std::nullopt}, NodePresence::ABSENT},
        {{"group", -1}, NodePresence::VISIBLE},
    };
    for (const Case& c : cases) EXPECT_EQ(presenceOf(scene, c.target), c.presence) << c.target.text();

    // Now both nodes named star with tag 1 are out of sight, one through its parent and one by its
    // own flag, so the answer turns to hidden and not to absent.
    group->setVisible(false);
    EXPECT_EQ(presenceOf(scene, {"star", 1}), NodePresence::HIDDEN) << "a visible node under a hidden parent";
    group->addChild(Node::create()); // unnamed nodes are no match for anything
    EXPECT_EQ(presenceOf(nullptr, {"star", 1}), NodePresence::ABSENT);
}

TEST_F(SceneQuery, TheBoxOfANodeIsWhereItLiesOnTheScreen) {
    Node* parent = add(bed.scene(), "parent", 0, {100, 200, 0, 0});
    parent->setScale(2);
    Node* child = add(parent, "child", 0, {10, 20, 30, 40});
    child->setAnchorPoint({0.5f, 0.5f});
    const engine::Rect box = worldBoundingBox(child);
    // The centred anchor puts the child's corner at (10 - 15, 20 - 20) = (-5, 0) in its parent.
    // Doubled and moved by (100, 200) this is (90, 200), and the size 30 x 40 becomes 60 x 80.
    EXPECT_EQ(box, engine::Rect(100 + 2 * (10 - 15), 200 + 2 * (20 - 20), 60, 80));
    EXPECT_EQ(box.center(), engine::Vec2(120, 240));
}

TEST_F(SceneQuery, TheTreeNamesEachNodesClassAndState) {
    Node* scene = bed.scene();
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setName("logo");
    sprite->setTag(7);
    // An opacity just below full and a hidden node, so that a report of a fully opaque, visible
    // node would fail. It also shows that hidden nodes are listed in the tree.
    sprite->setOpacity(254);
    sprite->setVisible(false);
    scene->addChild(sprite);

    rapidjson::Document tree;
    tree.Parse(treeJson(scene).c_str());
    ASSERT_TRUE(tree.IsObject());
    EXPECT_STREQ(tree["type"].GetString(), "Scene");
    ASSERT_EQ(tree["children"].Size(), 1u);
    const rapidjson::Value& node = tree["children"][0];
    EXPECT_STREQ(node["type"].GetString(), "Sprite");
    EXPECT_STREQ(node["name"].GetString(), "logo");
    EXPECT_EQ(node["tag"].GetInt(), 7);
    EXPECT_FALSE(node["visible"].GetBool());
    EXPECT_EQ(node["opacity"].GetInt(), 254);
    for (const char* side : {"x", "y", "w", "h"}) EXPECT_TRUE(node["box"].HasMember(side)) << side;
    EXPECT_TRUE(node["children"].IsArray());
    // Without a scene the result is the JSON word null, so a reader can still parse it.
    EXPECT_EQ(treeJson(nullptr), "null");
}

} // namespace
