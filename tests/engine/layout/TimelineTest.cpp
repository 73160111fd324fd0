/*
 * Plays keyframe timelines on small layouts and checks the node values they produce, one simulated
 * frame at a time. A test builds one JSON document, from which the reader makes a node tree and a
 * timeline separately; running the timeline as an action on the root is what joins the two. A play
 * is then chosen by animation name or by frame numbers, the test bed's clock is advanced, and
 * positions, opacities and the like are read back from the nodes. At normal speed one advanced
 * frame moves the timeline by one frame, so the expected numbers can be worked out by hand.
 */
#include "LayoutTestSupport.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::LayoutReader;
using engine::Node;
using engine::RefPtr;
using engine::Timeline;
using engine::Vec2;
using layouttest::bytes;
using layouttest::layoutWithRoot;

constexpr float FRAME = testsupport::Headless::FRAME;

// A root with one child "box" and a timeline whose x position runs 0 → 300 over frames 0 … 30
// and 300 → 0 over 30 … 60, with the animations "out" (0 … 30) and "back" (30 … 60).
const std::string BOX_ROOT = R"({"name": "root", "children": [{"name": "box"}]})";
// Frame 30 is both the end of "out" and the start of "back", so a play that overran its range
// would show at once as x falling below 300. Each frame moves x by 10, which gives most of the
// numbers below: frame 15 is 150, frame 40 is 200.
const std::string BOX_TIMELINE = R"({
    "animations": [{"name": "out", "start": 0, "end": 30}, {"name": "back", "start": 30, "end": 60}],
    "tracks": [{"node": "box", "property": "position", "keyframes": [
        {"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 0]}, {"frame": 60, "value": [0, 0]}]}]})";

// Holds one running layout per test. No play is begun by start(), so a test calls play() or
// gotoFrameAndPlay() itself before advancing the clock.
class TimelineTest : public layouttest::LayoutFilesTest {
protected:
    // Loads the layout and its timeline, adds the layout to the scene and runs the timeline on
    // it, as the game's loader does.
    void start(const std::string& root, const std::string& timelineJson) {
        const std::string text = layoutWithRoot(root, timelineJson);
        // Node and timeline come from two separate reads of the same text and know nothing of each
        // other until runAction() below.
        node = LayoutReader::createNode(bytes(text));
        timeline = LayoutReader::createTimeline(bytes(text));
        // The tag lets tests find the timeline again among the node's actions with
        // getActionByTag().
        timeline->setTag(1101);
        bed.scene()->addChild(node.get());
        node->runAction(timeline.get());
    }
    Node* child(const std::string& name) const { return node->getChildByName(name); }
    // Needs a layout with a child named "box", since the lookup result is used unchecked.
    float boxX() const { return child("box")->getPositionX(); }
    void frames(int count) { bed.advance(count * FRAME); }

    // These references keep layout and timeline readable after the node has left the scene. As
    // members of the derived class they are released before the base's test bed and resource
    // folder go.
    RefPtr<Node> node;
    RefPtr<Timeline> timeline;
};

TEST_F(TimelineTest, InterpolatesBetweenKeyframesAndEndsExactlyOnTheLastFrame) {
    // The last track has an empty node path, which addresses the root itself. With no animations
    // listed, the duration comes from the last keyframe, frame 30.
    start(BOX_ROOT, R"({"tracks": [
        {"node": "box", "property": "position", "keyframes": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 60]}]},
        {"node": "box", "property": "scale", "keyframes": [{"frame": 0, "value": [1, 1]}, {"frame": 30, "value": [3, 2]}]},
        {"node": "box", "property": "rotation", "keyframes": [{"frame": 0, "value": 0}, {"frame": 30, "value": 90}]},
        {"node": "box", "property": "opacity", "keyframes": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]},
        {"node": "box", "property": "color", "keyframes": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [255, 100, 255]}]},
        {"node": "", "property": "opacity", "keyframes": [{"frame": 0, "value": 255}, {"frame": 30, "value": 55}]}]})");
    EXPECT_EQ(timeline->getDuration(), 30);
    timeline->gotoFrameAndPlay(0, false);
    Node* box = child("box");
    EXPECT_EQ(box->getPosition(), Vec2(0, 0)) << "frame 0 shows at once";
    EXPECT_EQ(box->getOpacity(), 0);

    // Halfway, every track has weight 0.5. Opacity 127.5 is expected as 128, so channels round
    // rather than truncate; the root goes from 255 towards 55 and stands at 155.
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_NEAR(box->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(box->getPositionY(), 30, 1e-3);
    EXPECT_NEAR(box->getScaleX(), 2, 1e-5);
    EXPECT_NEAR(box->getScaleY(), 1.5, 1e-5);
    EXPECT_NEAR(box->getRotation(), 45, 1e-3);
    EXPECT_EQ(box->getOpacity(), 128);
    EXPECT_EQ(box->getColor(), engine::Color3(128, 50, 128));
    EXPECT_EQ(node->getOpacity(), 155);

    // On the last keyframe the values are compared exactly, without the tolerance used in between:
    // the end must be the keyframe's own value, not a sum of steps that comes close.
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(box->getPosition(), Vec2(300, 60));
    EXPECT_EQ(box->getScaleX(), 3);
    EXPECT_EQ(box->getScaleY(), 2);
    EXPECT_EQ(box->getRotation(), 90);
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(box->getColor(), engine::Color3(255, 100, 255));
    EXPECT_FALSE(timeline->isPlaying());

    // Time that passes after the end must neither move the frame nor change the node.
    frames(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(box->getPosition(), Vec2(300, 60));
}

TEST_F(TimelineTest, APlayOnceStopsOnItsEndFrameWhileALoopWrapsToItsStart) {
    start(BOX_ROOT, BOX_TIMELINE);
    ASSERT_TRUE(timeline->play("out", false));
    // Runs 15 frames past the end of "out"; without the stop, the box would be at frame 45 with x
    // 150.
    frames(45);
    EXPECT_EQ(boxX(), 300);
    EXPECT_EQ(timeline->getCurrentFrame(), 30) << "a play of \"out\" does not run on into \"back\"";
    EXPECT_FALSE(timeline->isPlaying());

    ASSERT_TRUE(timeline->play("out", true));
    // 45 frames in a loop of 30 leave 15, so the overshoot is carried into the next round and not
    // dropped.
    frames(45);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_NEAR(boxX(), 150, 1e-3);
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 0) << "the end of a loop is its start";
    EXPECT_EQ(boxX(), 0);
}

TEST_F(TimelineTest, GotoFrameAndPlayRunsFromThatFrameToTheEndOfTheTimeline) {
    start(BOX_ROOT, BOX_TIMELINE);
    timeline->gotoFrameAndPlay(0, true);
    // The loop covers the whole 60 frames here, across both animations: 70 − 60 = 10, and x is
    // 100.
    frames(70);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_NEAR(boxX(), 100, 1e-3);

    // The jump applies its values at once, before the clock moves: frame 40 is a third of the way
    // back from 300, so x is 200.
    timeline->gotoFrameAndPlay(40, false);
    EXPECT_NEAR(boxX(), 200, 1e-3);
    frames(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    EXPECT_EQ(boxX(), 0);
    EXPECT_FALSE(timeline->isPlaying());

    // With an explicit end frame the play stops at 20, though 15 frames from 10 would reach 25.
    timeline->gotoFrameAndPlay(10, 20, false);
    frames(15);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_NEAR(boxX(), 200, 1e-3);
}

TEST_F(TimelineTest, HalfTimeSpeedTakesTwiceAsLong) {
    start(BOX_ROOT, BOX_TIMELINE);
    // The speed is set before play() and must survive it: 30 advanced frames × 0.5 give timeline
    // frame 15.
    timeline->setTimeSpeed(0.5f);
    timeline->play("out", false);
    frames(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_NEAR(boxX(), 150, 1e-3);
    EXPECT_TRUE(timeline->isPlaying());
    frames(30);
    EXPECT_EQ(boxX(), 300);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, PlaysAnAnimationByNameAmongSeveral) {
    start(BOX_ROOT, BOX_TIMELINE);
    ASSERT_TRUE(timeline->hasAnimation("back"));
    ASSERT_TRUE(timeline->play("back", false));
    EXPECT_EQ(boxX(), 300) << "\"back\" starts at frame 30";
    frames(10);
    EXPECT_NEAR(boxX(), 200, 1e-3);

    // A failed lookup returns false and must not touch range, frame or playing state. "back" is at
    // frame 40 here, so the 20 frames that follow bring it to its end at 60.
    EXPECT_FALSE(timeline->play("fly_anim", true));
    EXPECT_TRUE(timeline->isPlaying()) << "an unknown name leaves the play as it was";
    EXPECT_EQ(timeline->getStartFrame(), 30);
    frames(20);
    EXPECT_EQ(boxX(), 0);
}

TEST_F(TimelineTest, TextureKeyframesSwapASpritesPictureAndVisibilityKeyframesSwitch) {
    // Both pictures are in the resource folder before the layout that names them is loaded.
    writePicture("hudie_1.png");
    writePicture("hudie_2.png");
    start(R"({"children": [{"kind": "sprite", "name": "wing", "file": "hudie_1.png"}]})", R"({
        "animations": [{"name": "fly_anim", "start": 0, "end": 20}],
        "tracks": [
          {"node": "wing", "property": "texture", "keyframes": [{"frame": 0, "value": "hudie_1.png"}, {"frame": 10, "value": "hudie_2.png"}]},
          {"node": "wing", "property": "visible", "keyframes": [{"frame": 0, "value": true}, {"frame": 15, "value": false}]}]})");
    auto* wing = dynamic_cast<engine::Sprite*>(child("wing"));
    ASSERT_NE(wing, nullptr);
    timeline->play("fly_anim", true);
    // Textures and visibility cannot be blended, so a value holds until the next keyframe: frame 9
    // still shows the first picture and frame 10 the second. The sprite is hidden from frame 15,
    // and frame 20 wraps to frame 0, which restores both.
    frames(9);
    EXPECT_EQ(wing->getFileName(), "hudie_1.png");
    frames(1);
    EXPECT_EQ(wing->getFileName(), "hudie_2.png");
    EXPECT_NE(wing->getTexture(), nullptr);
    EXPECT_TRUE(wing->isVisible());
    frames(5);
    EXPECT_FALSE(wing->isVisible());
    frames(5);
    EXPECT_EQ(wing->getFileName(), "hudie_1.png") << "the loop wrapped";
    EXPECT_TRUE(wing->isVisible());
}

TEST_F(TimelineTest, AKeyframeEaseShapesTheWayToTheNextKeyframe) {
    start(BOX_ROOT, R"({"tracks": [{"node": "box", "property": "position", "keyframes": [
        {"frame": 0, "value": [0, 0], "ease": "easeIn"}, {"frame": 20, "value": [100, 0], "ease": "easeOut"},
        {"frame": 40, "value": [200, 0]}]}]})");
    timeline->gotoFrameAndPlay(0, false);
    // An ease belongs to the keyframe that opens a segment. Halfway through the first one, easeIn
    // gives 0.5² = 0.25, so x is 25; halfway through the second, at frame 30, easeOut gives 0.75,
    // so x is 100 + 75.
    frames(10);
    EXPECT_NEAR(boxX(), 25, 1e-3);
    frames(20);
    EXPECT_NEAR(boxX(), 175, 1e-3);
}

TEST_F(TimelineTest, NodePathsGoByNamesAndTagsAndSkipNodesThatAreNotThere) {
    // Two siblings share the name "friend", and only the "#2" in the path tells them apart by tag.
    // The track for "nobody/here" finds no node and must not keep the tracks after it from
    // working.
    start(R"({"children": [
        {"name": "friend_root", "children": [
            {"name": "friend", "tag": 1, "children": [{"name": "head"}]},
            {"name": "friend", "tag": 2, "children": [{"name": "head"}]}]},
        {"kind": "scrollView", "name": "list", "children": [{"name": "item"}]}]})",
          R"({"tracks": [
        {"node": "nobody/here", "property": "opacity", "keyframes": [{"frame": 0, "value": 0}]},
        {"node": "friend_root/friend#2/head", "property": "rotation", "keyframes": [{"frame": 0, "value": 0}, {"frame": 10, "value": 20}]},
        {"node": "list/item", "property": "opacity", "keyframes": [{"frame": 0, "value": 255}, {"frame": 10, "value": 0}]}]})");
    timeline->gotoFrameAndPlay(0, false);
    frames(10);
    Node* root = child("friend_root");
    Node* first = root->getChildren()[0]->getChildByName("head");
    Node* second = root->getChildren()[1]->getChildByName("head");
    EXPECT_EQ(first->getRotation(), 0);
    EXPECT_EQ(second->getRotation(), 20);
    auto* list = dynamic_cast<engine::ScrollView*>(child("list"));
    ASSERT_NE(list, nullptr);
    // The path "list/item" does not mention the inner container, where the scroll view actually
    // keeps the item.
    EXPECT_EQ(list->getInnerContainer()->getChildByName("item")->getOpacity(), 0) << "a scroll view's content";
}

TEST_F(TimelineTest, AStartedPlayShowsAtOnceWhenTheTimelineIsRunLaterOnAnotherCopyOfTheLayout) {
    const std::string text = layoutWithRoot(BOX_ROOT, BOX_TIMELINE);
    RefPtr<Timeline> later = LayoutReader::createTimeline(bytes(text));
    later->play("out", false);
    later->setTimeSpeed(0.5f);
    Node* copy = LayoutReader::createNode(bytes(text));
    // A value no keyframe holds, so that reading 0 below proves runAction() applied the start
    // frame without waiting for a clock step.
    copy->getChildByName("box")->setPositionX(-50);
    bed.scene()->addChild(copy);
    copy->runAction(later.get());
    EXPECT_EQ(copy->getChildByName("box")->getPositionX(), 0);
    // The speed set before the timeline had a target still counts: 20 frames × 0.5 is frame 10, x
    // 100.
    frames(20);
    EXPECT_NEAR(copy->getChildByName("box")->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineTest, AFinishedPlayStaysOnTheNodeAndCanBePlayedAgain) {
    start(BOX_ROOT, BOX_TIMELINE);
    timeline->play("out", false);
    frames(40);
    // A timeline never reports itself done after a play ends; a finished action would be taken off
    // the node, and the later play("back") would have nothing driving it.
    EXPECT_FALSE(timeline->isDone());
    EXPECT_EQ(node->getActionByTag(1101), timeline.get());
    timeline->play("back", false);
    frames(15);
    EXPECT_NEAR(boxX(), 150, 1e-3);
}

TEST_F(TimelineTest, PausingTheNodeHoldsTheFrame) {
    start(BOX_ROOT, BOX_TIMELINE);
    timeline->play("out", false);
    frames(10);
    // Ten frames pass while the node is paused and must not be made up after resume(), so the
    // count goes on from 10 to 20.
    node->pause();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    node->resume();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
}

TEST_F(TimelineTest, ATimelineOnANodeRemovedWithCleanUpStops) {
    start(BOX_ROOT, BOX_TIMELINE);
    timeline->play("out", true);
    frames(10);
    // Keeps the box itself, so its position can be read without going through the removed layout.
    RefPtr<Node> box = child("box");
    node->removeFromParent();
    frames(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(timeline->getTarget(), nullptr);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    EXPECT_NEAR(box->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineTest, ValuesATrackOnlyHoldsLeaveTheGamesOwnChangesAlone) {
    start(BOX_ROOT, R"({"tracks": [
        {"node": "box", "property": "opacity", "keyframes": [{"frame": 0, "value": 255}]},
        {"node": "box", "property": "position", "keyframes": [{"frame": 0, "value": [0, 0]}, {"frame": 20, "value": [20, 0]}]}]})");
    timeline->gotoFrameAndPlay(0, true);
    // Lets the opacity track apply its 255 once before the test changes the value. The next 30
    // frames pass the loop's wrap at 20, and not even that may write 255 again; the position track
    // runs on to 31 − 20 = 11.
    frames(1);
    child("box")->setOpacity(254);
    frames(30);
    EXPECT_EQ(child("box")->getOpacity(), 254);
    EXPECT_NEAR(boxX(), 11, 1e-3);
}

TEST_F(TimelineTest, AnEmptyTimelineRunsHarmlessly) {
    // An empty string leaves the "timeline" key out of the document, yet the reader still returns
    // a timeline. Looping over a range of length 0 must stay on frame 0 and keep the action on the
    // node.
    start(BOX_ROOT, "");
    EXPECT_EQ(timeline->getDuration(), 0);
    timeline->gotoFrameAndPlay(0, true);
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(node->getActionByTag(1101), timeline.get());
}

} // namespace
