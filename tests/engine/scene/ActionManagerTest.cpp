/*
 * Runs actions on nodes through the Director's action manager and checks when they step, stop,
 * wait and let go of their targets. Time moves only through frames of 1/60 s, so an action of one
 * second ends after 60 of them, and moving 60 points in that time means one point a frame. Many
 * tests change the set of actions from inside a call-back, while the manager is stepping through
 * it, and so depend on the order in which the actions were added.
 */
#include "ActionFixture.h"

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using ActionManagement = testsupport::ActionTest;

ActionManager* manager() { return Director::getInstance()->getActionManager(); }

// Returns the action it was given, so that tagging fits inside a call to runAction.
Action* tagged(Action* action, int tag) {
    action->setTag(tag);
    return action;
}

TEST_F(ActionManagement, ActionsAreFoundAndStoppedByTag) {
    // Held by a RefPtr because the test still reads its target after the manager has dropped it.
    RefPtr<Action> first(node->runAction(tagged(MoveBy::create(1, {60, 0}), 1)));
    Action* second = node->runAction(tagged(RotateBy::create(1, 60), 1));
    node->runAction(tagged(ScaleTo::create(1, 2), 2));
    // Two actions share tag 1; the lookup gives the one added first.
    EXPECT_EQ(node->getActionByTag(1), first.get());
    EXPECT_EQ(node->getActionByTag(3), nullptr);

    frames(30);
    // Stops a single action even though two carry the tag. The second goes with
    // stopAllActionsByTag below.
    node->stopActionByTag(1);
    EXPECT_EQ(first->getTarget(), nullptr) << "stop() was called";
    EXPECT_EQ(node->getActionByTag(1), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    frames(30);
    // The move was stopped after 30 of its 60 frames, so it stands at 30 of 60 points. The scale
    // action was left alone and ends at exactly 2.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f) << "a stopped move moves no further";
    EXPECT_NEAR(node->getRotation(), 30, 1e-3f);
    EXPECT_EQ(node->getScale(), 2);
}

TEST_F(ActionManagement, StopActionAndStopAllLeaveOtherNodesAlone) {
    Node* other = addNode();
    Action* move = node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(FadeOut::create(1));
    other->runAction(MoveBy::create(1, {60, 0}));
    node->stopAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The manager counts across nodes, so the one action left is the other node's.
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
    frames(60);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(other->getPositionX(), 60);
}

TEST_F(ActionManagement, ActionsGoWithTheirNodesCleanUp) {
    Node* child = Node::create();
    node->addChild(child);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    child->runAction(MoveBy::create(1, {10, 0}));
    // Keeps the node alive past its removal, so that its reference count can still be read.
    RefPtr<Node> held(node);
    node->removeFromParent();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    frames(1);
    EXPECT_EQ(held->getReferenceCount(), 1u) << "nothing but this test holds the node";
}

TEST_F(ActionManagement, PausedTargetsHoldTheirActions) {
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    node->pause();
    // Paused frames must not count as elapsed time: 30 frames before the pause and 30 after it
    // complete the move.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->resume();
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionManagement, NodesOffStageWaitUntilTheyEnter) {
    RefPtr<Node> loose(Node::create());
    // The node is not on the scene yet. Its action is accepted, but its 30 frames start to count
    // when the node enters.
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    frames(60);
    EXPECT_EQ(loose->getPositionX(), 0);
    bed.scene()->addChild(loose.get());
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 10);

    // Taken off without clean-up, a node keeps its actions, paused, for when it comes back.
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    loose->removeFromParentAndCleanup(false);
    frames(60);
    EXPECT_EQ(loose->getPositionX(), 10);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    bed.scene()->addChild(loose.get());
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 20);
}

TEST_F(ActionManagement, CallBackMayRemoveItsOwnNode) {
    bool after = false;
    node->runAction(Sequence::create({
        Delay::create(0.1f),
        CallBack::create([this] { node->removeFromParent(); }),
        CallBack::create([&] { after = true; }),
    }));
    node->runAction(MoveBy::create(1, {10, 0}));
    // The delay of 0.1 s ends in the sixth frame, where the first call-back removes the node. That
    // drops the running sequence and the move beside it, so the second call-back must not fire,
    // then or later.
    frames(6);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    frames(10);
    EXPECT_FALSE(after);
}

TEST_F(ActionManagement, RemoveSelfTakesTheNodeOffAndEndsItsSequence) {
    Node* temporary = addNode();
    bool after = false;
    temporary->runAction(Sequence::create({
        FadeOut::create(0.1f),
        RemoveSelf::create(),
        CallBack::create([&] { after = true; }),
    }));
    frames(6);
    // The one child left is the fixture's own node.
    EXPECT_EQ(bed.scene()->getChildrenCount(), 1u);
    EXPECT_FALSE(after);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagement, CallBackMayStopOtherActionsOfThisAndOtherNodes) {
    Node* other = addNode();
    // Set after the call-back is created but before the first frame, so the call-back captures it
    // by reference.
    Action* later = nullptr;
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(CallBack::create([&] {
        node->stopAllActions();
        other->stopAction(later);
    }));
    node->runAction(RotateBy::create(1, 60));
    later = other->runAction(MoveBy::create(1, {60, 0}));
    // The call-back runs in the first frame, before the turn of the rotation and of the other
    // node's move, so both must end without a single step.
    frames(30);
    EXPECT_EQ(node->getRotation(), 0) << "the action after the call-back did not run";
    EXPECT_EQ(other->getPositionX(), 0) << "nor the one of the other node, later in the frame";
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagement, CallBackMayStopAndRunItsOwnSequenceAgain) {
    int calls = 0;
    Action* loop = nullptr;
    loop = node->runAction(Sequence::create({
        CallBack::create([&] {
            ++calls;
            if (calls == 1) {
                // Restarts the sequence from within its own step. The check on calls makes this
                // happen once; otherwise it would begin again in each frame and never reach the
                // move.
                node->stopAction(loop);
                node->runAction(loop);
            }
        }),
        MoveBy::create(0.1f, {10, 0}),
    }));
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 0) << "the restarted sequence waits for the next frame";
    // Seven frames leave room for the second call and the six frames that the move of 0.1 s takes.
    frames(7);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionManagement, ActionsRunFromACallBackStartInTheNextFrame) {
    Node* other = addNode();
    std::vector<int> firedAt;
    int frame = 0;
    node->runAction(Sequence::create({
        Delay::create(0.1f),
        CallBack::create([&] {
            // One target is the node being stepped and the other has its turn later in the frame,
            // so the two could start at different times.
            for (Node* target : {node, other}) {
                target->runAction(Sequence::create({
                    Delay::create(0.5f),
                    CallBack::create([&] { firedAt.push_back(frame); }),
                }));
            }
        }),
    }));
    for (frame = 1; frame <= 60; ++frame) frames(1);
    // The call-back fires in frame 6, the new delays count from frame 7, and 30 frames end in
    // frame 36. A target stepped already in frame 6 would report 35.
    EXPECT_EQ(firedAt, (std::vector<int>{36, 36}));
}

TEST_F(ActionManagement, CallBackMayRemoveANodeWhoseActionsComeLaterInTheFrame) {
    RefPtr<Node> other(addNode());
    node->runAction(Sequence::create({Delay::create(0.5f), CallBack::create([&] { other->removeFromParent(); })}));
    other->runAction(MoveBy::create(1, {60, 0}));
    frames(60);
    EXPECT_EQ(bed.scene()->getChildrenCount(), 1u);
    // The removal happens in frame 30, before the other node's turn, so it has made 29 steps of
    // one point.
    EXPECT_NEAR(other->getPositionX(), 29, 1e-3f) << "not stepped in the frame it was removed";
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagement, PausingFromACallBackHoldsTheRestOfTheFrame) {
    node->runAction(CallBack::create([this] { node->pause(); }));
    node->runAction(MoveBy::create(1, {60, 0}));
    // The pause comes in the first frame, ahead of the move's turn, so the move keeps its full 60
    // frames for after the resume.
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    node->resume();
    frames(60);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionManagement, ManagerHoldsActionsAndTargetsOnlyWhileTheyRun) {
    RefPtr<Node> loose(Node::create());
    RefPtr<Action> move(MoveBy::create(0.1f, {10, 0}));
    // Drops the references that the pool holds on newly created objects; the counts below then
    // start from the test's own reference.
    AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(loose->getReferenceCount(), 1u);
    ASSERT_EQ(move->getReferenceCount(), 1u);

    bed.scene()->addChild(loose.get());
    loose->runAction(move.get());
    EXPECT_EQ(move->getReferenceCount(), 2u);
    EXPECT_EQ(loose->getReferenceCount(), 3u) << "parent, manager and test";
    loose->removeFromParentAndCleanup(false);
    EXPECT_EQ(loose->getReferenceCount(), 2u) << "a paused node is kept for its actions";

    bed.scene()->addChild(loose.get());
    // Six frames finish the action of 0.1 s, after which the manager must hold neither it nor the
    // node.
    frames(6);
    loose->removeFromParent();
    EXPECT_EQ(move->getReferenceCount(), 1u);
    EXPECT_EQ(loose->getReferenceCount(), 1u);
}

TEST_F(ActionManagement, RunningAnActionThatRunsAlreadyIsIgnored) {
    Action* move = node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(move);
    // The action already belongs to the first node, so a run on another node must not take it over
    // or add a second entry.
    addNode()->runAction(move);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
    frames(60);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionManagement, RemovingAllActionsReleasesEveryTarget) {
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    std::vector<RefPtr<Node>> loose;
    for (int i = 0; i < 3; ++i) {
        loose.emplace_back(Node::create());
        // These nodes never enter the scene, so their actions are waiting. Removing all actions
        // has to release waiting targets as well as running ones.
        loose.back()->runAction(MoveBy::create(1, {}));
        loose.back()->runAction(FadeOut::create(1));
    }
    manager()->removeAllActions();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
    AutoreleasePool::getInstance()->clear();
    for (const auto& n : loose) EXPECT_EQ(n->getReferenceCount(), 1u);
}

} // namespace
