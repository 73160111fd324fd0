/*
 * Takes a touch through the tray from press to lift, and moves, resets and animates the tools
 * found under the layout node "tool". A press picks a node and keeps it as the click node; while
 * that is set, the touch may still end as a tap. Once a subclass takes the drag the click node is
 * cleared, and that alone sends later moves and the lift to the drag hooks. A reset relies on the
 * poses recorded in onEnter, so before that it has no position to put back.
 */
#include "game/toolkit/ToolView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ScreenScale.h"
#include "game/toolkit/ItemLock.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const TOOL_CONTAINER = "tool";
const char* const CLEAR_BUTTON = "qingchu";
const char* const CONFIRM_BUTTON = "btn_ok";
const char* const BACKGROUND = "bg";
const char* const SHADOW = "yingzi";
const char* const NOT_A_TOOL = "noclick";
const char* const LID = "gai";
const char* const OPEN_BOX = "kai";
const char* const CLOSED_BOX = "guan";
const char* const CONFIRM_SOUND = "duigou.mp3";
const char* const TAP_SOUND = "click_btn.mp3";
const char* const CONFIRM_MESSAGE = "tool_ok";

constexpr uint8_t READY = 255;
// One step under READY cannot be seen, yet it shuts the button at once instead of at the fade's
// first step.
constexpr uint8_t BUSY = 254;
constexpr float CONFIRM_FADE_SECONDS = 0.5f;
constexpr float SLIDE_SECONDS = 0.5f;
constexpr float COME_DISTANCE = 1000;
constexpr float EXIT_DISTANCE = 400;
constexpr float JUMP_SECONDS = 0.5f;
constexpr float JUMP_HEIGHT = 50;
constexpr float SHAKE_SECONDS = 0.5f;
constexpr float SHAKE_ANGLE = 15;

// The length test must come first: with a text shorter than its ending the subtraction would wrap
// and compare would throw.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Box pictures are named after their box with "kai" (open) or "guan" (closed) at the end.
bool isBoxPicture(const std::string& name) {
    return name.size() > 3 && (endsWith(name, OPEN_BOX) || endsWith(name, CLOSED_BOX));
}

// Cuts three letters for "kai" and otherwise four, so "box1kai" and "box1guan" both give "box1".
// Call it only for names isBoxPicture accepts; other names would lose letters too.
std::string boxOf(const std::string& picture) {
    return picture.substr(0, picture.size() - (endsWith(picture, OPEN_BOX) ? 3 : 4));
}

} // namespace

ToolView* ToolView::create() { return engine::createAutoreleased<ToolView>(); }

Node* ToolView::findPart(const std::string& name) { return GameHelper::getChildFromNodeByName(getUINode(), name); }

std::vector<Node*> ToolView::toolGroups() {
    Node* container = findPart(TOOL_CONTAINER);
    // Without a container the list is empty, so the loops over the groups do nothing and need no
    // null check.
    return container ? container->getChildren() : std::vector<Node*>();
}

bool ToolView::isLockedTool(Node* tool) {
    return ItemLock::videoLocks()->getNodeIsLock(tool) || ItemLock::starLocks()->getNodeIsLock(tool);
}

void ToolView::onEnter() {
    // Replaces the field's TOOL_DROP_PULL on each entry, so a subclass that wants pulling must set
    // it after this call.
    setDropType(TOOL_DROP_TYPE::TOOL_DROP_TOUCH);
    for (Node* group : toolGroups()) {
        for (Node* tool : group->getChildren()) {
            // Group and tool name are joined because tools in different groups may share a name.
            // initTool builds the same key, so change both together.
            _toolPositions.push_back(TOOLPOSITION{group->getName() + tool->getName(), tool->getTag(),
                                                  tool->getPosition(), tool->getRotationSkewX(), tool->getScaleX(),
                                                  tool->getScaleY()});
            ItemLock::videoLocks()->addNodeLock(tool);
            ItemLock::starLocks()->addNodeLock(tool);
        }
    }
    DropView::onEnter();
}

bool ToolView::onToolDropBegan(engine::Touch*) { return false; }
void ToolView::onToolDropMoved(engine::Touch*) {}
void ToolView::onToolDropEnded(engine::Touch*) {}
void ToolView::onToolClick(engine::Touch*) {}
void ToolView::onCloseHeZi(const std::string&) {}
TOOL_DROP_TYPE ToolView::getDropType() { return _dropType; }
void ToolView::setDropType(TOOL_DROP_TYPE type) { _dropType = type; }
bool ToolView::getIsVertical() { return _isVertical; }
void ToolView::setIsVertical(bool vertical) { _isVertical = vertical; }

// Topmost first: groups in order, each group's children from the last drawn to the first.
Node* ToolView::toolAt(const Vec2& point) {
    for (Node* group : toolGroups()) {
        const std::vector<Node*>& tools = group->getChildren();
        for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
            const std::string& name = (*it)->getName();
            // Skipping goes on with the search, so a tool lying under a shadow or lid can still be
            // picked.
            if (name == NOT_A_TOOL || name == SHADOW || name == LID) continue;
            if (getIsClickNode(*it, point)) return *it;
        }
    }
    return nullptr;
}

// Its opacity leaves 255 at the first tap, so a second tap finds it busy.
bool ToolView::pressConfirm() {
    SoundManager::getInstance()->playEffect(CONFIRM_SOUND);
    Node* confirm = findPart(CONFIRM_BUTTON);
    confirm->setOpacity(BUSY);
    // Only a direct parent that is a BaseView hears the message; with another parent the tray
    // still leaves.
    if (auto* parent = dynamic_cast<BaseView*>(getParent())) parent->callback(CONFIRM_MESSAGE);
    confirm->stopAllActions();
    confirm->runAction(engine::FadeTo::create(CONFIRM_FADE_SECONDS, 0));
    addExitAction(TOOL_COME_ROTAION::TOOL_EXIT_DOWN);
    // The touch is claimed while the click node is null, so its moves and lift may reach the drag
    // hooks with no drag begun; overrides must cope with that.
    return true;
}

// The tray keeps one touch start and one click node, so it follows one finger at a time.
bool ToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (holdsOtherFinger(touch)) return false;
    const bool taken = beginTouch(touch);
    // Held only once accepted, so a press that hit nothing does not shut out the next finger.
    if (taken) holdFinger(touch);
    return taken;
}

// The clear button goes before the confirm button, and both before the tools. A confirm button
// below full opacity falls through to the tools. The clear button becomes the click node like a
// tool, so subclasses must tell it apart in their hooks.
bool ToolView::beginTouch(engine::Touch* touch) {
    const Vec2 point = touch->getLocation();
    _touchStart = point;
    setClickNode(nullptr);
    Node* clear = findPart(CLEAR_BUTTON);
    Node* confirm = findPart(CONFIRM_BUTTON);
    Node* picked = nullptr;
    if (clear && getIsClickNode(clear, point))
        picked = clear;
    else if (confirm && getIsClickNode(confirm, point) && confirm->getOpacity() == READY)
        return pressConfirm();
    else
        picked = toolAt(point);
    if (!picked) return false;
    setClickNode(picked);
    // The hook receives only the touch, so the click node has to be set before it runs. The lock
    // is tested first, which leaves a locked tool a tap candidate.
    if (getDropType() == TOOL_DROP_TYPE::TOOL_DROP_TOUCH && !isLockedTool(picked) && onToolDropBegan(touch))
        setClickNode(nullptr);
    return true;
}

void ToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* picked = getClickNode();
    if (!picked) {
        onToolDropMoved(touch);
        return;
    }
    // In touch mode the drag had its one chance on touch-down; a tool refused there can only be
    // tapped.
    if (picked->getName() == BACKGROUND || getDropType() != TOOL_DROP_TYPE::TOOL_DROP_PULL) return;
    const Vec2 point = touch->getLocation();
    // With a screen scale of 1.5 the finger must travel 90 points.
    const float pull = PULL_DISTANCE * screenScale();
    // A lying tray is pulled upward, an upright one at the right edge to the left.
    const bool pulledOut = getIsVertical() ? _touchStart.x - point.x >= pull : point.y - _touchStart.y >= pull;
    // While the hook answers false the click node stays, and each later move beyond the distance
    // asks again.
    if (pulledOut && !isLockedTool(picked) && onToolDropBegan(touch)) setClickNode(nullptr);
}

void ToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Comes before the early returns, so the tray is free for the next finger however this touch
    // ends.
    releaseFinger();
    Node* picked = getClickNode();
    if (!picked) {
        onToolDropEnded(touch);
        return;
    }
    // Only start and lift are compared, each axis by itself: a finger that strays and comes back
    // still taps. A difference of 50.9 is cut to 50 and passes, 51 does not.
    const Vec2 point = touch->getLocation();
    // Each difference is cut to a whole number before its size is taken.
    const bool tap = std::abs(int(point.x - _touchStart.x)) <= TAP_SLACK &&
        std::abs(int(point.y - _touchStart.y)) <= TAP_SLACK && picked->getName() != BACKGROUND;
    if (!tap) return;
    SoundManager::getInstance()->playEffect(TAP_SOUND);
    // A tool under both locks meets the video lock first.
    if (ItemLock::videoLocks()->getNodeIsLock(picked))
        ItemLock::videoLocks()->onClickNodeLock(picked, true);
    else if (ItemLock::starLocks()->getNodeIsLock(picked))
        ItemLock::starLocks()->onClickNodeLock(picked, true);
    else
        onToolClick(touch);
}

void ToolView::initTool() {
    for (Node* group : toolGroups()) {
        for (Node* tool : group->getChildren()) {
            tool->stopAllActions();
            tool->setVisible(true);
            tool->setOpacity(READY);
            // Stands only for a tool without a recorded pose; a match below sets its own scales.
            tool->setScale(1);
            const std::string name = group->getName() + tool->getName();
            for (const TOOLPOSITION& pose : _toolPositions) {
                if (pose.name != name || pose.tag != tool->getTag()) continue;
                tool->setPosition(pose.position);
                tool->setRotation(pose.rotation);
                tool->setColor(engine::Color3::WHITE);
                tool->setScale(pose.scaleX, pose.scaleY);
            }
        }
    }
    // The loop has just shown both pictures of each box, so closing the boxes has to come last.
    onDecodeHeZiState(nullptr);
}

// A box's open and closed pictures share its shadow, which shows while either of them does.
void ToolView::onDecodeHeZiState(Node* box) {
    // Null, or a node that is no box picture, leaves this empty, and then no box counts as open.
    const std::string opened = box && isBoxPicture(box->getName()) ? boxOf(box->getName()) : std::string();
    // Collected first and applied after the loop; set at once, a box's last picture alone would
    // decide over the shared shadow.
    std::vector<std::pair<Node*, bool>> shadows;
    for (Node* group : toolGroups()) {
        for (Node* tool : group->getChildren()) {
            const std::string& name = tool->getName();
            if (!isBoxPicture(name)) continue;
            // A filled name also means box is not null, so its parent can be read. Boxes of the
            // same name under another parent stay closed.
            const bool open = !opened.empty() && boxOf(name) == opened && tool->getParent() == box->getParent();
            // When "box1guan" is passed, "box1kai" is shown (true == true) and "box1guan" hidden
            // (false == true).
            tool->setVisible(endsWith(name, OPEN_BOX) == open);
            Node* shadow = getYingZi(tool);
            if (!shadow) continue;
            auto known =
                std::find_if(shadows.begin(), shadows.end(), [shadow](const auto& s) { return s.first == shadow; });
            if (known == shadows.end())
                shadows.emplace_back(shadow, tool->isVisible());
            else
                known->second = known->second || tool->isVisible();
        }
    }
    for (const auto& [shadow, shown] : shadows) {
        // Ends the delayed Show that onToolClickJump may have left, which would bring back the
        // shadow of a hidden picture.
        shadow->stopAllActions();
        shadow->setVisible(shown);
    }
}

// Both slides switch the tray's touches off first: a tray on the move takes no touch.
void ToolView::addComeAction(TOOL_COME_ROTAION direction) {
    if (direction != TOOL_COME_ROTAION::TOOL_COME_RIGHT && direction != TOOL_COME_ROTAION::TOOL_COME_DOWN) return;
    clearEvent(true);
    // An exit still running would otherwise go on moving the tray and hide it at its end.
    stopAllActions();
    setVisible(true);
    if (direction == TOOL_COME_ROTAION::TOOL_COME_RIGHT)
        setPositionX(COME_DISTANCE * ScreenScale::fullScaleX());
    else
        setPositionY(-COME_DISTANCE * ScreenScale::fullScaleY());
    runAction(engine::Sequence::create({
        engine::EaseBackOut::create(engine::MoveTo::create(SLIDE_SECONDS, Vec2::ZERO)),
        engine::CallBack::create([this] { clearEvent(false); }),
    }));
}

void ToolView::addExitAction(TOOL_COME_ROTAION direction) {
    if (direction != TOOL_COME_ROTAION::TOOL_EXIT_RIGHT && direction != TOOL_COME_ROTAION::TOOL_EXIT_DOWN) return;
    clearEvent(true);
    stopAllActions();
    // An exit that cuts into another slide starts from the rest position, not from where the tray
    // was.
    setPosition(Vec2::ZERO);
    const Vec2 away = direction == TOOL_COME_ROTAION::TOOL_EXIT_RIGHT
        ? Vec2(EXIT_DISTANCE * ScreenScale::fullScaleX(), 0)
        : Vec2(0, -EXIT_DISTANCE * ScreenScale::fullScaleY());
    // Touches stay off afterwards; the end of the next addComeAction turns them on again.
    runAction(engine::Sequence::create({
        engine::EaseBackIn::create(engine::MoveTo::create(SLIDE_SECONDS, away)),
        engine::Hide::create(),
    }));
}

void ToolView::onToolClickJump() {
    Node* tool = getClickNode();
    if (!tool) return;
    tool->runAction(engine::JumpBy::create(JUMP_SECONDS, Vec2::ZERO, JUMP_HEIGHT, 1));
    // The shadow waits as long as the jump lasts, so it returns when the tool lands.
    if (Node* shadow = getYingZi(tool)) {
        shadow->setVisible(false);
        shadow->runAction(engine::Sequence::create({engine::Delay::create(JUMP_SECONDS), engine::Show::create()}));
    }
}

void ToolView::onToolClickShake() {
    Node* tool = getClickNode();
    if (!tool) return;
    // Swings between -15 and 15 degrees without end; initTool stops it and restores the recorded
    // angle.
    tool->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::RotateTo::create(SHAKE_SECONDS, -SHAKE_ANGLE),
        engine::RotateTo::create(SHAKE_SECONDS, SHAKE_ANGLE),
    })));
}

void ToolView::onForeverJumpTool(const std::string& name, bool reset) {
    // Has to run before the jump starts, since initTool stops the actions of every tool.
    if (reset) initTool();
    for (Node* group : toolGroups()) {
        for (Node* tool : group->getChildren()) {
            if (tool->getName() != name) continue;
            tool->stopAllActions();
            tool->runAction(
                engine::RepeatForever::create(engine::JumpBy::create(JUMP_SECONDS, Vec2::ZERO, JUMP_HEIGHT, 1)));
            // Hidden by opacity, so onDecodeHeZiState, which sets visibility, cannot bring it back
            // during the jumps.
            if (Node* shadow = getYingZi(tool)) shadow->setOpacity(0);
            return;
        }
    }
}

} // namespace partysalon
