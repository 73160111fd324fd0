/*
 * Drives a scroll view with simulated fingers and checks where its inner container ends up.
 * Touches go from the test bed through the event dispatcher to a listener on `owner`, which passes
 * them to the view; the view then moves its container. Positions are the container's lower left
 * corner in the view, so y runs from TOP, which is -1600, up to 0 at the bottom end. Most checks
 * use a slow drag for exact distances, while the fling tests lift the finger at once to start a
 * glide.
 */
#include "support/HeadlessFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 200 × 400 view at (100, 100) onto a 600 × 2000 container, inside an owning node that
// forwards every touch to it, as a list screen does.
class ScrollViewTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        owner = Node::create();
        bed.scene()->addChild(owner);
        scroll = ScrollView::create();
        scroll->setContentSize({200, 400});
        scroll->setPosition({100, 100});
        // The container is larger than the view on both axes, leaving 400 points of travel
        // sideways and 1600 upwards, so a direction that ignores an axis can be told from a
        // container with no room to move.
        scroll->setInnerContainerSize({600, 2000});
        owner->addChild(scroll);
        TouchListener* listener = TouchListener::create();
        // The view's own answer goes back to the dispatcher, so the view decides whether the owner
        // claims the touch.
        listener->onTouchBegan = [this](Touch* t, Event*) { return scroll->onTouchBegan(t); };
        listener->onTouchMoved = [this](Touch* t, Event*) { scroll->onTouchMoved(t); };
        listener->onTouchEnded = [this](Touch* t, Event*) { scroll->onTouchEnded(t); };
        listener->onTouchCancelled = [this](Touch* t, Event*) { scroll->onTouchCancelled(t); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    }

    // A slow drag: the finger rests before lifting, so nothing glides afterwards.
    void slowDrag(Vec2 from, Vec2 to) {
        bed.touchDown(from);
        // Ten equal steps, the last exactly on `to`, so lifting there adds no further movement.
        for (int i = 1; i <= 10; ++i) bed.touchMove(from.lerp(to, i / 10.0f));
        bed.advance(0.5f);
        bed.touchUp(to);
    }

    Vec2 inner() const { return scroll->getInnerContainerPosition(); }

    Node* owner = nullptr;
    ScrollView* scroll = nullptr;
    static constexpr float TOP = 400 - 2000; // container y with its top edge at the view's top
};

TEST_F(ScrollViewTest, StartsAtTheTopAndJumpsToEitherEnd) {
    EXPECT_EQ(inner(), Vec2(0, TOP));
    scroll->jumpToBottom();
    EXPECT_EQ(inner(), Vec2(0, 0));
    scroll->jumpToTop();
    EXPECT_EQ(inner(), Vec2(0, TOP));
}

TEST_F(ScrollViewTest, AForwardedDragMovesTheContainerByTheFingersDeltaAlongItsAxes) {
    struct Case {
        ScrollView::Direction direction;
        Vec2 moved;
    };
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, {0, 150}},
        {ScrollView::Direction::HORIZONTAL, {-50, 0}},
        {ScrollView::Direction::BOTH, {-50, 150}},
        {ScrollView::Direction::NONE, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        scroll->setDirection(c.direction);
        // Each case starts from the same place, because the container keeps the offset of the drag
        // before it.
        scroll->setInnerContainerPosition({0, TOP});
        // The finger moves by (-50, 150); each direction keeps only its own components, so
        // VERTICAL ends at y = -1600 + 150 = -1450 with x still 0.
        slowDrag({200, 150}, {150, 300});
        EXPECT_EQ(inner(), Vec2(0, TOP) + c.moved);
    }
}

TEST_F(ScrollViewTest, DragsAreMeasuredInTheViewsOwnScale) {
    owner->setScale(2);
    // At scale 2 the finger's 200 points on screen are 100 points in the view's own space.
    slowDrag({250, 250}, {250, 450});
    EXPECT_EQ(inner(), Vec2(0, TOP + 100));
}

TEST_F(ScrollViewTest, TheContainerStopsAtBothEnds) {
    // One drag covers 380 points. Four make 1520, short of the 1600 available, and the fifth would
    // reach 1900, so the container has to be held at 0.
    slowDrag({200, 110}, {200, 490});
    slowDrag({200, 110}, {200, 490});
    slowDrag({200, 110}, {200, 490});
    slowDrag({200, 110}, {200, 490});
    slowDrag({200, 110}, {200, 490});
    EXPECT_EQ(inner(), Vec2(0, 0)) << "bottom edge at the view's bottom";
    scroll->jumpToTop();
    slowDrag({200, 490}, {200, 110});
    EXPECT_EQ(inner(), Vec2(0, TOP)) << "top edge at the view's top";
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndSettlesWithinTheBounds) {
    scroll->jumpToTop();
    bed.touchDown({200, 150});
    // Six moves of 20 points with no rest before the lift leave the finger with speed, which is
    // what starts the glide.
    for (int i = 1; i <= 6; ++i) bed.touchMove({200, 150 + 20.0f * i});
    bed.touchUp({200, 270});
    const float released = inner().y;
    EXPECT_GE(released, TOP + 120) << "the finger's 120 points, and the glide's first step";
    EXPECT_TRUE(scroll->isGliding());
    bed.advance(3);
    EXPECT_FALSE(scroll->isGliding());
    const float settled = inner().y;
    EXPECT_GT(settled, released + 100) << "it went on after the finger lifted";
    EXPECT_LE(settled, 0);
    // Another second must change nothing, which shows the glide has really ended and not just
    // slowed down.
    bed.advance(1);
    EXPECT_EQ(inner().y, settled);

    // A fling toward an end stops there.
    scroll->setInnerContainerPosition({0, -500});
    bed.touchDown({200, 110});
    for (int i = 1; i <= 6; ++i) bed.touchMove({200, 110 + 60.0f * i});
    // The finger itself carries the container 360 points, from -500 to -140, so the glide has to
    // cover the last 140 and stop at 0.
    bed.touchUp({200, 470});
    bed.advance(3);
    EXPECT_EQ(inner(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ATouchDownStopsTheGlideAndAFingerOutsideIsNotFollowed) {
    bed.touchDown({200, 150});
    for (int i = 1; i <= 6; ++i) bed.touchMove({200, 150 + 20.0f * i});
    bed.touchUp({200, 270});
    ASSERT_TRUE(scroll->isGliding());
    bed.touchDown({200, 200});
    EXPECT_FALSE(scroll->isGliding());
    // Taken after the touch has stopped the glide; both the wait and the later drag outside the
    // view are compared with it.
    const Vec2 held = inner();
    bed.advance(1);
    EXPECT_EQ(inner(), held);
    bed.touchUp({200, 200});

    slowDrag({50, 150}, {50, 300}); // left of the view
    EXPECT_EQ(inner(), held);
}

TEST_F(ScrollViewTest, ItTakesNoTouchOfItsOwn) {
    // Without an owner forwarding, the view covers a node that claims touches; that node
    // still gets the finger.
    Node* below = Node::create();
    bed.scene()->addChild(below, -1);
    int claimed = 0;
    TouchListener* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++claimed;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    ScrollView* lone = ScrollView::create();
    lone->setContentSize({1080, 1920});
    bed.scene()->addChild(lone, 1);
    // This point lies inside `lone` but outside the 200 × 400 view from the set-up, so that view's
    // forwarding owner does not take the tap either.
    bed.tap({500, 500});
    EXPECT_EQ(claimed, 1);
}

TEST_F(ScrollViewTest, ContentAddedToTheViewScrollsWithTheContainer) {
    Node* row = Node::create();
    scroll->addChild(row);
    EXPECT_EQ(row->getParent(), scroll->getInnerContainer());
    slowDrag({200, 150}, {200, 250});
    // The row sits at the container's origin, so its world y is the view's 100, plus TOP, plus the
    // 100 points dragged: -1400.
    EXPECT_EQ(row->convertToWorldSpace(Vec2::ZERO), Vec2(100, 100 + TOP + 100));
    scroll->removeAllChildren();
    EXPECT_EQ(scroll->getInnerContainer()->getChildrenCount(), 0u);
    // Removing the children empties the container but must leave the container itself attached, or
    // the view would have nothing to scroll.
    EXPECT_EQ(scroll->getInnerContainer()->getParent(), scroll);
}

TEST_F(ScrollViewTest, ASmallContainerGrowsToTheViewAndAGrownOneKeepsItsTopInPlace) {
    scroll->setInnerContainerSize({50, 50});
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 400));
    EXPECT_EQ(inner(), Vec2(0, 0));
    scroll->setInnerContainerSize({200, 1000});
    // The top edge was at 0 + 400; a height of 1000 needs y = -600 to keep it there.
    EXPECT_EQ(inner(), Vec2(0, 400 - 1000));
}

} // namespace
