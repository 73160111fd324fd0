/*
 * Checks how the node tree orders, finds, owns and releases its children, and when lifecycle hooks
 * run. Most ownership tests use a node that writes each hook and its own destruction to a log,
 * then compare the log with the expected order. Fresh nodes are also kept alive by the autorelease
 * pool, so these tests drain it before they expect a removal to destroy anything.
 */
#include "support/HeadlessFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using NodeTree = testsupport::HeadlessTest;

std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

// Records the lifecycle hooks it receives.
struct HookedNode : Node {
    // The log belongs to the caller and must outlive the node, because even the destructor writes
    // to it.
    static HookedNode* create(std::vector<std::string>* log, const std::string& name) {
        auto* node = createAutoreleased<HookedNode>();
        node->log = log;
        node->setName(name);
        return node;
    }
    void onEnter() override {
        Node::onEnter();
        // Written after the base call, which enters the children, so a child's line comes before
        // its parent's.
        log->push_back("enter " + getName());
    }
    void onExit() override {
        // Written before the base call, which passes the exit on to the children, so here the
        // parent's line comes first.
        log->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + getName());
        Node::cleanup();
    }
    ~HookedNode() override { log->push_back("destroyed " + getName()); }
    std::vector<std::string>* log = nullptr;
};

TEST_F(NodeTree, ChildrenAreOrderedByZOrderThenArrival) {
    Node* parent = Node::create();
    parent->addChild(named("b"), 1);
    parent->addChild(named("a"), 0);
    parent->addChild(named("c"), 1);
    parent->addChild(named("under"), -5);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"under", "a", "b", "c"}));

    // A new z-order counts as a new arrival among equals.
    parent->getChildByName("b")->setLocalZOrder(1);
    // "b" already had z-order 1, yet setting the same value again moves it behind "c".
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"under", "a", "c", "b"}));
    parent->getChildByName("under")->setLocalZOrder(9);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"a", "c", "b", "under"}));
}

TEST_F(NodeTree, ChildrenAreFoundByNameAndTag) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, "twin");
    parent->addChild(second, 0, 7);
    second->setName("twin");
    // Both children now carry the name, and the one that arrived first is found.
    EXPECT_EQ(parent->getChildByName("twin"), first);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("none"), nullptr);

    parent->removeChildByName("twin");
    // Removal by name takes out a single match, so the other twin is still there.
    EXPECT_EQ(parent->getChildByName("twin"), second);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTree, ParentRetainsChildrenAndRemovalReleasesThem) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    // The test holds its own reference, as the parent is in no scene and would otherwise be
    // destroyed when the pool is drained.
    parent->retain();
    HookedNode* child = HookedNode::create(&log, "child");
    parent->addChild(child);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(child->getReferenceCount(), 1u) << "only the parent holds it after the drain";

    // Keeps the child alive after its removal, so that its count and parent can still be read.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    EXPECT_EQ(log.back(), "destroyed child");

    parent->addChild(HookedNode::create(&log, "other"));
    AutoreleasePool::getInstance()->clear();
    // Gives up the last reference to the parent, which in turn held the last one to "other".
    parent->release();
    EXPECT_EQ(log.back(), "destroyed other") << "a destroyed parent releases its children";
}

TEST_F(NodeTree, LifecycleHooksFollowTheRunningScene) {
    std::vector<std::string> log;
    Node* parent = HookedNode::create(&log, "parent");
    parent->addChild(HookedNode::create(&log, "child"));
    EXPECT_TRUE(log.empty()) << "nothing enters before the tree joins a running scene";

    bed.scene()->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter child", "enter parent"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    parent->removeFromParentAndCleanup(false);
    // Without cleanup the nodes only exit, so no cleanup lines appear and the same tree can be
    // added again below.
    EXPECT_EQ(log, (std::vector<std::string>{"exit parent", "exit child"}));

    log.clear();
    bed.scene()->addChild(parent);
    // Drops the references from creation. The scene is then the only owner of the parent, so the
    // removal that follows destroys it together with its child.
    AutoreleasePool::getInstance()->clear();
    parent->removeFromParent();
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter child", "enter parent", "exit parent", "exit child", "cleanup parent",
                                        "cleanup child", "destroyed parent", "destroyed child"}));
}

TEST_F(NodeTree, RemoveAllChildrenEmptiesTheNode) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    bed.scene()->addChild(parent);
    for (const char* name : {"a", "b", "c"}) parent->addChild(HookedNode::create(&log, name));
    // After the drain only the parent holds the children, so removing them must destroy them, and
    // each exactly once.
    AutoreleasePool::getInstance()->clear();
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("destroyed a")), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("destroyed c")), 1);
}

TEST_F(NodeTree, ExitHookMayRemoveASibling) {
    std::vector<std::string> log;
    struct Remover : Node {
        Node* victim = nullptr;
        void onExit() override {
            if (victim) victim->removeFromParent();
            // Cleared because the removal may have destroyed the node, so the pointer must not be
            // used by a later exit.
            victim = nullptr;
            Node::onExit();
        }
    };
    Node* parent = Node::create();
    bed.scene()->addChild(parent);
    auto* remover = createAutoreleased<Remover>();
    Node* victim = HookedNode::create(&log, "victim");
    parent->addChild(victim);
    parent->addChild(remover);
    remover->victim = victim;
    AutoreleasePool::getInstance()->clear();
    // The remover's exit hook changes the child list while this call is working through it. The
    // list must still end up empty, with the victim destroyed.
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(log.back(), "destroyed victim");
}

TEST_F(NodeTree, SpriteFromAMissingFileIsEmptyButUsable) {
    Sprite* sprite = Sprite::create("no/such/picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    bed.scene()->addChild(sprite);
    sprite->setPosition(10, 10);
    // Without a texture the size is zero, so the box shrinks to the sprite's position whatever its
    // anchor is.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(10, 10, 0, 0));
}

} // namespace
