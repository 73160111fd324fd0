// What a view puts on a layer that outlives it (the effect layer, the overlay, the button bar)
// is the view's: it goes, with its pending steps, when the view is removed or destroyed, however
// that comes about, and it runs as usual while the view lives.
#include "ViewTestBed.h"

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <string>

using engine::Node;
using viewtest::ViewTest;

namespace {

// A node with a step a second from now that, as the games' do, reaches into the view that
// left it; here the step only notes that it ran.
Node* flyingNode(const std::shared_ptr<int>& stepsRun) {
    Node* node = Node::create();
    node->runAction(
        engine::Sequence::create({engine::Delay::create(1), engine::CallBack::create([stepsRun] { ++*stepsRun; })}));
    return node;
}

class LeftBehind : public ViewTest {
protected:
    void SetUp() override {
        layer = Node::create();
        bed.scene()->addChild(layer);
        screen = Node::create();
        bed.scene()->addChild(screen);
    }

    Node* layer = nullptr;
    Node* screen = nullptr;
    std::shared_ptr<int> stepsRun = std::make_shared<int>(0);
};

} // namespace

TEST_F(LeftBehind, ANodeLeftOnALayerRunsWhileTheViewLives) {
    BaseView* view = BaseView::create();
    screen->addChild(view);
    Node* node = flyingNode(stepsRun);
    view->leaveOn(layer, node, 3);
    EXPECT_EQ(node->getParent(), layer);
    EXPECT_EQ(node->getLocalZOrder(), 3);
    bed.advance(1.1f);
    EXPECT_EQ(*stepsRun, 1);
    EXPECT_EQ(node->getParent(), layer);
}

TEST_F(LeftBehind, ANodeLeftOnALayerGoesWithTheViewHoweverTheViewGoes) {
    const struct {
        const char* how;
        bool added;
        std::function<void(BaseView*)> end;
    } endings[] = {
        {"removed", true, [](BaseView* view) { view->removeFromParent(); }},
        {"its parent removed", true, [](BaseView* view) { view->getParent()->removeFromParent(); }},
        {"let go without clean-up", true, [](BaseView* view) { view->removeFromParentAndCleanup(false); }},
        {"built and never added", false, [](BaseView*) {}},
    };
    for (const auto& ending : endings) {
        *stepsRun = 0;
        Node* holder = Node::create();
        screen->addChild(holder);
        BaseView* view = BaseView::create();
        if (ending.added) holder->addChild(view);
        view->leaveOn(layer, flyingNode(stepsRun));
        // Put there by a helper, as the particle helpers put theirs, and kept with the view.
        Node* kept = flyingNode(stepsRun);
        layer->addChild(kept);
        view->keepWithView(kept);
        ending.end(view);
        // The frame's pool lets go of a view no parent holds.
        engine::AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(layer->getChildrenCount(), 0u) << ending.how;
        bed.advance(1.1f);
        EXPECT_EQ(*stepsRun, 0) << ending.how;
    }
}

TEST_F(LeftBehind, ANodeThatWentByItselfIsNotTakenAgainFromWhereItWentNext) {
    BaseView* view = BaseView::create();
    screen->addChild(view);
    Node* node = Node::create();
    engine::RefPtr<Node> kept(node);
    view->leaveOn(layer, node);
    node->runAction(engine::RemoveSelf::create());
    bed.frame();
    // Another node left later lets the view forget the first.
    view->leaveOn(layer, Node::create());
    Node* other = Node::create();
    screen->addChild(other);
    other->addChild(node);
    view->removeFromParent();
    EXPECT_EQ(node->getParent(), other);
}

// The layer's clean-up and its destruction both go through its children while the view among
// them takes the last of them away, which nothing else holds.
TEST_F(LeftBehind, AViewOnTheLayerItLeavesNodesOnGoesWithThatLayer) {
    for (bool cleanedUp : {true, false}) {
        Node* own = Node::create();
        engine::RefPtr<Node> held(own);
        BaseView* view = BaseView::create();
        own->addChild(view);
        own->addChild(Node::create());
        view->leaveOn(own, Node::create());
        if (cleanedUp) bed.scene()->addChild(own);
        engine::AutoreleasePool::getInstance()->clear();
        if (cleanedUp) {
            own->removeFromParent();
            EXPECT_EQ(own->getChildrenCount(), 2u) << "the node left went; the view and the other stay";
        }
        held.reset();
        engine::AutoreleasePool::getInstance()->clear();
    }
}

TEST_F(LeftBehind, ANodeBelongsToTheNearestViewAboveIt) {
    BaseView* outer = BaseView::create();
    BaseView* inner = BaseView::create();
    Node* part = Node::create();
    outer->addChild(inner);
    inner->addChild(part);
    screen->addChild(outer);
    EXPECT_EQ(BaseView::viewOf(part), inner);
    EXPECT_EQ(BaseView::viewOf(inner), inner);
    EXPECT_EQ(BaseView::viewOf(screen), nullptr);
    EXPECT_EQ(BaseView::viewOf(nullptr), nullptr);
}
