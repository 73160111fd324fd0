/*
 * Checks which listeners hear a touch or key, and in what order. Listeners made by the fixture
 * append their name and phase to a shared log, which the tests compare with the expected sequence.
 * A listener is tied either to a node, where drawing order and the node's state decide, or to a
 * fixed number. Its answer to the began phase decides whether it hears the later phases of that
 * finger.
 */
#include "support/HeadlessFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class TouchDispatch : public testsupport::HeadlessTest {
protected:
    EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

    // A listener that logs "<name> <phase>" and claims the finger when `claims` is true.
    TouchListener* listener(const std::string& name, bool claims, bool swallows = false) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the handler outlives this call.
        // The entry is logged before answering, so a listener that declines still shows up.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + " cancelled"); };
        return l;
    }

    // Puts a new node under the parent and ties the listener to it, so the listener follows that
    // node's order and state. Among siblings a higher z hears first, and with equal z the one
    // added later does.
    Node* nodeWith(TouchListener* l, Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return node;
    }

    std::vector<std::string> log;
};

TEST_F(TouchDispatch, FixedNegativeThenSceneGraphTopMostFirstThenFixedPositive) {
    // Registration order is mixed on purpose, and nobody claims, so a single touch passes through
    // all eight. A child with z 0 comes before its parent, while one with z -1 comes after it.
    Node* back = nodeWith(listener("back", false), bed.scene(), 0);
    nodeWith(listener("front", false), bed.scene(), 1);
    nodeWith(listener("back's child", false), back, 0);
    nodeWith(listener("below back", false), back, -1);
    events()->addEventListenerWithFixedPriority(listener("+5", false), 5);
    events()->addEventListenerWithFixedPriority(listener("-1000", false), -1000);
    events()->addEventListenerWithFixedPriority(listener("+1", false), 1);
    events()->addEventListenerWithFixedPriority(listener("-1", false), -1);

    bed.touchDown({10, 10});
    EXPECT_EQ(log,
              (std::vector<std::string>{"-1000 began", "-1 began", "front began", "back's child began", "back began",
                                        "below back began", "+1 began", "+5 began"}));
}

TEST_F(TouchDispatch, OnlyClaimantsFollowTheFinger) {
    nodeWith(listener("claims", true), bed.scene());
    nodeWith(listener("passes", false), bed.scene());
    bed.touchDown({1, 1});
    bed.touchMove({2, 2});
    bed.touchUp({3, 3});
    // Both nodes have z 0, so the later one, "passes", is asked first. Having declined, it hears
    // neither the move nor the end.
    EXPECT_EQ(log, (std::vector<std::string>{"passes began", "claims began", "claims moved", "claims ended"}));
    log.clear();
    bed.touchDown({1, 1});
    bed.touchCancel({1, 1});
    EXPECT_EQ(log.back(), "claims cancelled");
    // A cancel ends the touch just as a lift does, leaving no finger tracked.
    EXPECT_EQ(events()->activeTouchCount(), 0u);
}

TEST_F(TouchDispatch, ASwallowingClaimHidesTheFingerFromTheRest) {
    nodeWith(listener("below", true), bed.scene(), 0);
    // The listener below would have claimed too, so its absence from the log is due to the
    // swallowing alone.
    nodeWith(listener("swallower", true, true), bed.scene(), 1);
    bed.tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"swallower began", "swallower ended"}));
}

TEST_F(TouchDispatch, ASwallowerThatDoesNotClaimLetsTheFingerThrough) {
    nodeWith(listener("below", true), bed.scene(), 0);
    // Swallowing takes effect only together with a claim; declining passes the finger on despite
    // the flag.
    nodeWith(listener("swallower", false, true), bed.scene(), 1);
    bed.tap({5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"swallower began", "below began", "below ended"}));
}

TEST_F(TouchDispatch, NonSwallowingClaimsShareTheFinger) {
    nodeWith(listener("below", true), bed.scene(), 0);
    nodeWith(listener("above", true), bed.scene(), 1);
    bed.tap({5, 5});
    // Each phase goes to all claimants, top first, before the next phase starts.
    EXPECT_EQ(log, (std::vector<std::string>{"above began", "below began", "above ended", "below ended"}));
}

TEST_F(TouchDispatch, PausedOffStageAndDisabledListenersGetNothing) {
    Node* paused = nodeWith(listener("paused", true), bed.scene());
    paused->pause();
    Node* offStage = Node::create();
    // This node never gets a parent, so its listener is registered but has no place in the scene.
    events()->addEventListenerWithSceneGraphPriority(listener("off stage", true), offStage);
    Node* removed = nodeWith(listener("removed", true), bed.scene());
    // Without cleanup the node merely leaves the scene, so this covers being off stage rather than
    // having been torn down.
    removed->removeFromParentAndCleanup(false);
    TouchListener* disabled = listener("disabled", true);
    nodeWith(disabled, bed.scene());
    disabled->setEnabled(false);

    bed.tap({1, 1});
    EXPECT_TRUE(log.empty());

    // Resuming and enabling are enough to be heard again without registering anew. The two
    // listeners off stage stay silent.
    paused->resume();
    disabled->setEnabled(true);
    bed.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"disabled began", "paused began", "disabled ended", "paused ended"}));
}

TEST_F(TouchDispatch, AClaimantPausedMidTouchHearsNoMore) {
    Node* node = nodeWith(listener("node", true), bed.scene());
    bed.touchDown({1, 1});
    node->pause();
    bed.touchMove({2, 2});
    bed.touchUp({2, 2});
    // Pausing cuts the touch off without a closing call: neither an end nor a cancel arrives, so a
    // handler cannot count on one.
    EXPECT_EQ(log, (std::vector<std::string>{"node began"}));
}

TEST_F(TouchDispatch, HandlersMayRemoveListenersAndNodesMidDispatch) {
    TouchListener* first = listener("first", true);
    Node* victim = nodeWith(listener("victim", true), bed.scene(), 0);
    Node* remover = nodeWith(first, bed.scene(), 1);
    // Replaced after registration because the handlers need the nodes made above; the dispatcher
    // has to call whatever is set at the time of the touch.
    first->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("first began");
        // The victim is next in line for this same touch, so its removal must count within the
        // running dispatch. "first" does not swallow, so nothing else would silence it.
        victim->removeFromParent();
        return true;
    };
    first->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("first ended");
        // Removes the node whose own handler is running. The second tap then finds no listener at
        // all.
        remover->removeFromParent();
    };
    bed.tap({1, 1});
    bed.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"first began", "first ended"}));
}

TEST_F(TouchDispatch, ListenerOfADestroyedNodeIsGone) {
    TouchListener* l = listener("gone", true);
    // This extra reference keeps the listener valid after its node dies, so it can still be asked
    // whether it is registered. The release at the end balances it.
    l->retain();
    {
        Node* node = Node::create();
        events()->addEventListenerWithSceneGraphPriority(l, node);
        EXPECT_TRUE(l->isRegistered());
    }
    bed.frame(); // drains the pool: the node dies
    EXPECT_FALSE(l->isRegistered());
    l->release();
}

TEST_F(TouchDispatch, TouchesCarryLocationsInWindowPoints) {
    TouchListener* l = TouchListener::create();
    std::vector<Vec2> seen;
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getStartLocation()); };
    events()->addEventListenerWithFixedPriority(l, -1);
    bed.scene();
    bed.drag({100, 200}, {300, 400}, 2 * testsupport::Headless::FRAME);
    // Two frames make two moves of (100, 100) each. The entries are the began location, then
    // previous and current location for each move, and last the start location, which the end
    // still knows.
    EXPECT_EQ(seen, (std::vector<Vec2>{{100, 200}, {100, 200}, {200, 300}, {200, 300}, {300, 400}, {100, 200}}));
}

TEST_F(TouchDispatch, InputWaitsForTheNextFrame) {
    nodeWith(listener("node", true), bed.scene());
    events()->queueTouch(EventDispatcher::TouchPhase::BEGAN, 0, {1, 1});
    EXPECT_TRUE(log.empty());
    // Queueing only stores the touch; the handlers run inside the frame.
    bed.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"node began"}));
}

TEST_F(TouchDispatch, BackKeyReachesKeyboardListenersOnRelease) {
    std::vector<std::string> keys;
    KeyboardListener* k = KeyboardListener::create();
    k->onKeyPressed = [&](KeyCode code, Event*) { keys.push_back(code == KeyCode::BACK ? "back down" : "?"); };
    k->onKeyReleased = [&](KeyCode code, Event*) { keys.push_back(code == KeyCode::BACK ? "back up" : "?"); };
    Node* node = Node::create();
    bed.scene()->addChild(node);
    events()->addEventListenerWithSceneGraphPriority(k, node);
    bed.pressBack();
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
    // A paused node silences keys as it does touches, so the second press adds nothing to the two
    // entries.
    node->pause();
    bed.pressBack();
    EXPECT_EQ(keys.size(), 2u);
}

} // namespace
