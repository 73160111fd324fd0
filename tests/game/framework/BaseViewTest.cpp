/*
 * Checks the base class of the views: how a view is built, how it receives touches, and how popups
 * and their grey backdrop come and go. Touch tests put views that log what they hear into the
 * scene, tap, and compare the log. Popup tests run a popup through addSUINode and removeSUINode on
 * a parent view and watch its content root, its backdrop and its parent over time. The probe
 * classes expose the moment onRun is called and supply a content root with a known scale.
 */
#include "ViewTestBed.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

using engine::Node;
using viewtest::ProbeView;
using viewtest::ViewTest;

namespace {

// Notes how often onRun was called and whether a parent was there. hadParent starts as true, so a
// view whose onRun was not called cannot pass.
class BuildProbe : public BaseView {
public:
    static BuildProbe* create() { return engine::createAutoreleased<BuildProbe>(); }
    void onRun() override {
        ++runs;
        hadParent = getParent() != nullptr;
    }
    int runs = 0;
    bool hadParent = true;
};

// A popup whose content root has a scale of its own, uneven as a stretched layout's.
class PopupProbe : public BaseView {
public:
    static PopupProbe* create() { return engine::createAutoreleased<PopupProbe>(); }
    // Registers the root as the UI node, since that is the node the pop animations scale, not the
    // view itself.
    void onRun() override {
        Node* root = Node::create();
        root->setScale(1.5f, 0.8f);
        addChild(root);
        setUINode(root);
    }
};

} // namespace

TEST_F(ViewTest, CreateBuildsTheViewOnceBeforeItHasAParent) {
    BuildProbe* view = BuildProbe::create();
    EXPECT_EQ(view->runs, 1);
    EXPECT_FALSE(view->hadParent);
    // Adding to the scene comes after the first count, to show that entering does not build the
    // view a second time.
    bed.scene()->addChild(view);
    EXPECT_EQ(view->runs, 1);
}

TEST_F(ViewTest, ViewWithoutOverridesLetsTouchesThroughToTheViewBeneath) {
    std::vector<std::string> log;
    bed.scene()->addChild(ProbeView::create(&log, "beneath", true));
    // Added last and therefore on top: the plain view is asked first, claims nothing, and the tap
    // goes on to the view beneath.
    bed.scene()->addChild(BaseView::create());
    bed.tap({500, 500});
    EXPECT_EQ(log, std::vector<std::string>({"beneath began", "beneath ended"}));
}

// Views added later are asked first. Once the upper one claims the touch, the lower one hears
// neither its beginning nor its end.
TEST_F(ViewTest, ViewThatClaimsATouchHidesItFromTheViewsBeneath) {
    std::vector<std::string> log;
    bed.scene()->addChild(ProbeView::create(&log, "beneath", true));
    bed.scene()->addChild(ProbeView::create(&log, "above", true));
    bed.tap({500, 500});
    EXPECT_EQ(log, std::vector<std::string>({"above began", "above ended"}));
}

TEST_F(ViewTest, ViewHearsTouchesOnlyInTheSceneAndOnceAfterEnteringAgain) {
    std::vector<std::string> log;
    // Not claiming, so a second registration would show as a second call.
    ProbeView* view = ProbeView::create(&log, "view", false);
    Node* holder = Node::create();
    holder->addChild(view);
    // Keeps the holder and the view inside it alive while they are out of the scene; removal would
    // otherwise drop the last reference.
    engine::RefPtr<Node> keep(holder);
    bed.scene()->addChild(holder);
    // Detached without cleanup, as the same subtree is added again below. The view is removed
    // through its holder, so leaving must reach it as a descendant.
    holder->removeFromParentAndCleanup(false);
    bed.tap({500, 500});
    EXPECT_TRUE(log.empty());

    bed.scene()->addChild(holder);
    bed.tap({500, 500});
    // A view that does not claim the touch gets no end for it, so one entry is the full log of one
    // registration.
    EXPECT_EQ(log, std::vector<std::string>({"view began"}));
    holder->removeFromParent();
}

// The flag reads as "cleared": true turns the touches off and false turns them on again, with the
// view staying in the scene throughout.
TEST_F(ViewTest, ClearEventSwitchesTheViewsTouchesOffAndOnAgain) {
    std::vector<std::string> log;
    ProbeView* view = ProbeView::create(&log, "view", true);
    view->clearEvent(true); // before entering: nothing to switch yet
    bed.scene()->addChild(view);
    view->clearEvent(true);
    bed.tap({500, 500});
    EXPECT_TRUE(log.empty());
    view->clearEvent(false);
    bed.tap({500, 500});
    EXPECT_EQ(log, std::vector<std::string>({"view began", "view ended"}));
}

TEST_F(ViewTest, CancelledTouchEndsLikeALiftedOne) {
    std::vector<std::string> log;
    bed.scene()->addChild(ProbeView::create(&log, "view", true));
    bed.touchDown({500, 500});
    bed.touchCancel({500, 500});
    // A cancelled touch must still deliver the end, or a view that began a drag would wait for it
    // forever.
    EXPECT_EQ(log, std::vector<std::string>({"view began", "view ended"}));
}

TEST_F(ViewTest, ShadowIsTheFirstSiblingNamedYingziWithTheSameTag) {
    Node* parent = Node::create();
    Node* node = Node::create();
    node->setTag(3);
    Node* otherTag = Node::create();
    Node* shadow = Node::create();
    Node* second = Node::create();
    Node* unshaded = Node::create();
    parent->addChild(otherTag, 0, "yingzi");
    otherTag->setTag(4);
    parent->addChild(unshaded, 0, "doll");
    unshaded->setTag(5);
    parent->addChild(node, 0, "doll");
    parent->addChild(shadow, 0, "yingzi");
    shadow->setTag(3);
    parent->addChild(second, 0, "yingzi");
    second->setTag(3);
    // Passes over the first yingzi, whose tag is 4, and takes the earlier of the two with tag 3.
    // The lookup gives null when no sibling's tag fits, when the node has no parent to search, and
    // for null itself.
    EXPECT_EQ(BaseView::getYingZi(node), shadow);
    EXPECT_EQ(BaseView::getYingZi(unshaded), nullptr);
    EXPECT_EQ(BaseView::getYingZi(parent), nullptr);
    EXPECT_EQ(BaseView::getYingZi(nullptr), nullptr);
}

TEST_F(ViewTest, GreyBackdropCoversTwiceTheWindowAndFadesInOverHalfASecond) {
    // The sides differ on purpose: twice the window gives 2 * 1080 / 4 = 540 across and 2 * 1920 /
    // 8 = 480 down, so mixed-up axes would show.
    content.picture("common/hui.png", 4, 8, [](int, int) { return engine::Color4(0, 0, 0, 128); });
    BaseView* popup = BaseView::create();
    bed.scene()->addChild(popup);
    popup->addGrayLayer();
    Node* gray = popup->getChildByName("grayLayer");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->getPosition(), engine::Vec2(540, 960));
    EXPECT_FLOAT_EQ(gray->getScaleX(), 2 * 1080 / 4.0f);
    EXPECT_FLOAT_EQ(gray->getScaleY(), 2 * 1920 / 8.0f);
    EXPECT_EQ(gray->getOpacity(), 0);
    bed.advance(0.25f);
    EXPECT_NEAR(gray->getOpacity(), 128, 20);
    bed.advance(0.3f);
    EXPECT_EQ(gray->getOpacity(), 255);

    popup->removeGrayLayer();
    EXPECT_EQ(popup->getChildByName("grayLayer"), nullptr);
}

TEST_F(ViewTest, PoppedInPopupGrowsFromNothingPastItsScaleAndSettlesInHalfASecond) {
    BaseView* screen = BaseView::create();
    bed.scene()->addChild(screen);
    PopupProbe* popup = PopupProbe::create();
    screen->addSUINode(popup, ADD_UI_TYPE::ADD_UI_POP);
    EXPECT_EQ(popup->getParent(), screen);
    Node* root = popup->getUINode();
    // The scale is already zero before the first frame, so the popup does not flash at full size.
    // Its own 1.5 and 0.8 must have been remembered before that, as the animation has to end on
    // them.
    EXPECT_EQ(root->getScaleX(), 0);
    EXPECT_EQ(root->getScaleY(), 0);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        bed.frame();
        // Tracks the peak over the run because the overshoot has gone by the time the scale has
        // settled.
        largest = std::max(largest, root->getScaleX());
    }
    EXPECT_GT(largest, 1.5f);
    bed.frame();
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 0.8f);
}

TEST_F(ViewTest, PoppedOutPopupShrinksFadesItsBackdropThenIsRemovedAfterHalfASecond) {
    content.picture("common/hui.png", 4, 4, [](int, int) { return engine::Color4(0, 0, 0, 128); });
    // Runs both with a callback and with an empty std::function, which must count as no step and
    // not be called.
    for (bool withDone : {true, false}) {
        SCOPED_TRACE(withDone ? "with a done step" : "without one");
        BaseView* screen = BaseView::create();
        bed.scene()->addChild(screen);
        PopupProbe* popup = PopupProbe::create();
        popup->addGrayLayer();
        screen->addSUINode(popup, ADD_UI_TYPE::ADD_UI_POP);
        // Waits out the pop-in and the backdrop's half-second fade, so the removal starts from
        // full scale and full opacity.
        bed.advance(0.6f);
        Node* gray = popup->getChildByName("grayLayer");
        Node* root = popup->getUINode();

        int doneCalls = 0;
        bool attachedAtDone = false;
        std::function<void()> done;
        if (withDone)
            done = [&] {
                ++doneCalls;
                // Evaluated inside the callback: the step must run while the popup is still
                // attached, so it can use the popup before it goes.
                attachedAtDone = popup->getParent() == screen;
            };
        // Removal drops the parent's reference. This extra one keeps the popup, and with it root
        // and gray, readable until the release below.
        popup->retain();
        screen->removeSUINode(popup, ADD_UI_TYPE::ADD_UI_POP, done);
        bed.advance(0.25f);
        EXPECT_EQ(popup->getParent(), screen);
        EXPECT_LT(gray->getOpacity(), 200);
        bed.advance(0.3f);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(root->getScaleX(), 0);
        EXPECT_EQ(gray->getOpacity(), 0);
        EXPECT_EQ(doneCalls, withDone ? 1 : 0);
        EXPECT_EQ(attachedAtDone, withDone);
        popup->release();
        screen->removeFromParent();
    }
}

TEST_F(ViewTest, PausingASubtreeFreezesEveryDescendantUntilResumed) {
    Node* level = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    bed.scene()->addChild(level);
    level->addChild(child);
    child->addChild(grandchild);
    int ticks = 0;
    // An interval of 0 ticks on every frame. The schedule sits on the grandchild and the action on
    // the child, so both kinds of activity and both depths are covered.
    grandchild->schedule([&](float) { ++ticks; }, 0, "tick");
    child->runAction(engine::MoveBy::create(1, {100, 0}));

    BaseView::game_pause(level);
    bed.advance(0.5f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(child->getPositionX(), 0);

    BaseView::game_resume(level);
    bed.advance(0.5f);
    // The bounds are loose: half a second brings the child to about 50 of its 100, and the tick
    // count depends on the frame length.
    EXPECT_GT(ticks, 20);
    EXPECT_GT(child->getPositionX(), 40);
}
