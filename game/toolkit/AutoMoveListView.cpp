/*
 * Lays icons end to end along one axis and keeps them circulating: the frame update or a finger
 * shifts them all, then a wrap pass carries those past one end round to the other. A touch is
 * steered by the click node: an icon there means a possible tap, and none means the strip follows
 * the finger. Dragging far enough clears the node and stops the drift, and lifting the finger
 * starts it again if it is enabled. The icon list owns one reference on each icon, given up when
 * the icons are replaced or the view exits.
 */
#include "game/toolkit/AutoMoveListView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/toolkit/ItemLock.h"
#include "game/toolkit/ListIconView.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/ui/Panel.h"

#include <algorithm>
#include <cmath>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const BACKGROUND = "bg";
const char* const CONFIRM_BUTTON = "btn_ok";
const char* const CLEAR_BUTTON = "qingchu";
const char* const CONFIRM_SOUND = "duigou.mp3";
const char* const CONFIRM_SPARKLE = "particle_duigou.plist";
const char* const TAP_SOUND = "click_list.mp3";
// The confirm button's opacity doubles as its state: 254 looks the same as 255 but marks a press
// in progress.
constexpr uint8_t READY = 255;
constexpr uint8_t BUSY = 254;
// The circle around the finger within which an icon counts as touched.
constexpr float TOUCH_DIAMETER = 100;
// The list slides by a tenth more than its background's size.
constexpr float SLIDE_MARGIN = 1.1f;
constexpr float SLIDE_EASE_RATE = 6;
// The middle of the design area: a list on the lower (left) half slides down (left).
constexpr float HALF_DESIGN_HEIGHT = 605;
constexpr float HALF_DESIGN_WIDTH = 340;

} // namespace

AutoMoveListView* AutoMoveListView::create() { return engine::createAutoreleased<AutoMoveListView>(); }

AutoMoveListView::~AutoMoveListView() { releaseIcons(); }

void AutoMoveListView::onExit() {
    releaseIcons();
    DropView::onExit();
}

// Swapping the list out first leaves _icons empty before any icon goes, so a second call, as from
// onExit and then the destructor, releases nothing twice.
void AutoMoveListView::releaseIcons() {
    std::vector<ListIconView*> icons;
    icons.swap(_icons);
    for (ListIconView* icon : icons) icon->release();
}

Node* AutoMoveListView::findPart(const std::string& name) {
    return GameHelper::getChildFromNodeByName(getUINode(), name);
}

std::vector<ListIconView*> AutoMoveListView::iconsInRegion() {
    std::vector<ListIconView*> icons;
    if (Node* region = findPart(REGION_NAME))
        for (Node* child : region->getChildren())
            if (auto* icon = dynamic_cast<ListIconView*>(child)) icons.push_back(icon);
    return icons;
}

// A 60 wide icon still takes 100 of a horizontal belt. Layout, belt length and wrapping all
// measure through here, so they agree on the spacing.
float AutoMoveListView::extentOf(const ListIconView* icon) const {
    const engine::Size& size = icon->getContentSize();
    return std::max(MIN_EXTENT, isHorizontal() ? size.width : size.height);
}

float AutoMoveListView::getCurrentSize() {
    float length = 0;
    for (ListIconView* icon : iconsInRegion()) length += extentOf(icon);
    return length;
}

void AutoMoveListView::addIconView(std::vector<ListIconView*>* icons, AUTOMOVELIST_DIRECTION direction) {
    _drifting = false;
    // The old icons leave the region before the list lets go of them.
    Node* region = findPart(REGION_NAME);
    if (region) region->removeAllChildren();
    releaseIcons();
    // The vector's contents are copied, and a null pointer just leaves the strip empty.
    if (icons) _icons = *icons;
    // Must be set before the layout below, because extentOf picks width or height by it.
    _direction = direction;
    if (!region) return;
    if (auto* panel = dynamic_cast<engine::Panel*>(region))
        panel->setLayoutType(isHorizontal() ? engine::Panel::LayoutType::HORIZONTAL
                                            : engine::Panel::LayoutType::VERTICAL);
    const engine::Size& area = region->getContentSize();
    float length = 0;
    // Icons are placed by their centres. Widths 120 and 80 take 120 and 100, giving x = 60 and
    // 170; the same extents in a vertical region 600 high give y = 540 and 430.
    for (ListIconView* icon : _icons) {
        const float extent = extentOf(icon);
        if (isHorizontal())
            icon->setPosition(length + extent / 2, area.height / 2);
        else
            icon->setPosition(area.width / 2, area.height - length - extent / 2);
        region->addChild(icon);
        length += extent;
    }
}

// Switching off leaves any scheduled update in place; update returns at once while _drifting is
// false. A drag clears only _drifting, so _autoEnabled still remembers whether to resume.
void AutoMoveListView::setAutoEnable(bool on) {
    _autoEnabled = on;
    _scrollAllowed = on;
    _drifting = on;
    if (on) scheduleUpdate();
}

// All icons first, then one pass: an icon that wraps is placed against a neighbour that has
// already made this frame's step, so the seam stays closed.
void AutoMoveListView::update(float) {
    if (!_drifting) return;
    // The sign of the step and the direction given to sort must match, or icons leaving at one end
    // would never be tested there.
    moveIcons(isHorizontal() ? -DRIFT_STEP : DRIFT_STEP);
    sort(isHorizontal() ? AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_LEFT : AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_UP);
}

void AutoMoveListView::moveIcons(float delta) {
    for (ListIconView* icon : iconsInRegion()) {
        if (isHorizontal())
            icon->setPositionX(icon->getPositionX() + delta);
        else
            icon->setPositionY(icon->getPositionY() + delta);
    }
}

// One pass wraps an icon only once its neighbour is back inside: icons carried past the end
// by one long step go one per pass against the child order (scrolled down or right), so the
// pass repeats until none is left there.
void AutoMoveListView::sort(AUTOMOVETOUCH_DIRECTION direction) {
    const bool horizontalTravel = direction == AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_LEFT ||
        direction == AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_RIGHT;
    // A direction across the belt is ignored: it would test and change the coordinate that the
    // layout keeps the same for all icons.
    if (horizontalTravel != isHorizontal()) return;
    while (wrapPass(direction)) {}
}

// Each icon's centre is kept between half its extent before the region's start and one belt length
// further on. With three icons of 100 moving left, the first at -51 goes behind the third at 149,
// to 249; moving right, the third at 251 goes before the first at 51, to -49. The region stays
// covered only if the belt is at least one extent longer than it.
bool AutoMoveListView::wrapPass(AUTOMOVETOUCH_DIRECTION direction) {
    const std::vector<ListIconView*> icons = iconsInRegion();
    const size_t n = icons.size();
    // Also covers a missing region, which yields no icons; that is why the region can be used
    // unchecked below.
    if (n == 0) return false;
    const float belt = getCurrentSize();
    const float top = findPart(REGION_NAME)->getContentSize().height;
    bool wrapped = false;
    for (size_t i = 0; i < n; ++i) {
        ListIconView* icon = icons[i];
        // Neighbours form a ring. Adding n before subtracting keeps the unsigned index from going
        // below zero: i = 0 of 5 gives 4. A lone icon is its own neighbour and jumps by its own
        // extent.
        const ListIconView* previous = icons[(i + n - 1) % n];
        const ListIconView* next = icons[(i + 1) % n];
        const float half = extentOf(icon) / 2;
        const Vec2 at = icon->getPosition();
        bool past = false;
        switch (direction) {
        case AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_LEFT:
            past = at.x < -half;
            if (past) icon->setPositionX(previous->getPositionX() + half + extentOf(previous) / 2);
            break;
        case AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_RIGHT:
            past = at.x > belt - half;
            if (past) icon->setPositionX(next->getPositionX() - (half + extentOf(next) / 2));
            break;
        // Vertical strips run downward in child order, so up mirrors left. With a region 400 high
        // and three icons of 100, icons wrap above 450 going up and below 150 going down.
        case AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_UP:
            past = at.y > top + half;
            if (past) icon->setPositionY(previous->getPositionY() - (half + extentOf(previous) / 2));
            break;
        case AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_DOWN:
            past = at.y < top - belt + half;
            if (past) icon->setPositionY(next->getPositionY() + half + extentOf(next) / 2);
            break;
        }
        wrapped = wrapped || past;
    }
    return wrapped;
}

// Needs the confirm button to exist, which beginTouch has checked. The parent is told at once,
// while the list is still sliding out.
void AutoMoveListView::pressConfirm() {
    Node* confirm = findPart(CONFIRM_BUTTON);
    SoundManager::getInstance()->playEffect(CONFIRM_SOUND);
    ParManager::addParticle(CONFIRM_SPARKLE, confirm);
    confirm->stopAllActions();
    confirm->setOpacity(BUSY);
    confirm->runAction(engine::Sequence::create({
        engine::EaseBackOut::create(engine::ScaleTo::create(SLIDE_SECONDS, 0)),
        engine::CallBack::create([confirm] {
            // Hidden before its scale is restored, so the button does not flash back at full size.
            confirm->setVisible(false);
            confirm->setOpacity(READY);
            confirm->setScale(1);
        }),
    }));
    setListVisible(false);
    if (auto* parent = dynamic_cast<BaseView*>(getParent())) parent->callback(CONFIRM_MESSAGE);
}

// The list keeps one touch start and one click node, so it follows one finger at a time.
bool AutoMoveListView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // _listShown turns false as the slide out begins, so a list on its way out takes no new touch.
    if (!_listShown || holdsOtherFinger(touch)) return false;
    const bool taken = beginTouch(touch);
    // Only a taken touch is held, since the finger is let go in onTouchEnded.
    if (taken) holdFinger(touch);
    return taken;
}

bool AutoMoveListView::beginTouch(engine::Touch* touch) {
    setClickNode(nullptr);
    const Vec2 point = touch->getLocation();
    Node* confirm = findPart(CONFIRM_BUTTON);
    if (confirm && getIsClickNode(confirm, point) && confirm->getOpacity() == READY) {
        pressConfirm();
        return false;
    }
    Node* clear = findPart(CLEAR_BUTTON);
    if (clear && getIsClickNode(clear, point)) {
        for (ListIconView* icon : iconsInRegion()) icon->onClickEffect(false);
        SoundManager::getInstance()->playEffect(CONFIRM_SOUND);
        onQingChuEvent();
        return true;
    }
    Node* region = findPart(REGION_NAME);
    if (!region || !getIsClickNode(region, point)) return false;
    // The region stands in when no icon is hit, so a touch between icons selects nothing but can
    // still turn into a scroll.
    setClickNode(region);
    for (ListIconView* icon : iconsInRegion()) {
        // The circle can reach several icons; the first in child order wins.
        if (getIsClickNode(icon, point) || getIsClickNodeCircle(icon, point, TOUCH_DIAMETER)) {
            setClickNode(icon);
            break;
        }
    }
    _touchStart = point;
    return true;
}

void AutoMoveListView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 point = touch->getLocation();
    if (!getClickNode()) {
        if (!_scrollAllowed) return;
        // Measured from the previous event, not from the touch's start, because _touchStart is
        // moved along after each step.
        const float delta = isHorizontal() ? point.x - _touchStart.x : point.y - _touchStart.y;
        moveIcons(delta);
        if (isHorizontal())
            sort(delta > 0 ? AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_RIGHT
                           : AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_LEFT);
        else
            sort(delta > 0 ? AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_UP : AUTOMOVETOUCH_DIRECTION::AUTOMOVETOUCH_DOWN);
        _touchStart = point;
        return;
    }
    if (std::fabs(_touchStart.x - point.x) >= SCROLL_DISTANCE ||
        std::fabs(_touchStart.y - point.y) >= SCROLL_DISTANCE) {
        _drifting = false;
        // Restarting from here avoids a jump: a touch that began at 200 and reaches 255 starts
        // scrolling at 255, so a next event at 260 moves the strip by 5.
        _touchStart = point;
        setClickNode(nullptr);
    }
}

void AutoMoveListView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Let go before the early returns below, or the list would go on refusing other fingers.
    releaseFinger();
    Node* picked = getClickNode();
    if (!picked) {
        if (_autoEnabled) setAutoEnable(true);
        return;
    }
    auto* icon = dynamic_cast<ListIconView*>(picked);
    if (!icon) return;
    ItemLock* starLocks = ItemLock::starLocks();
    // Star locks are asked first. An icon they hold is not recorded as the last click, while one
    // held only by a video lock is.
    if (starLocks->getIconIsLock(icon)) {
        starLocks->onClickIconLock(icon);
        return;
    }
    starLocks->set_last_click(icon);
    if (ItemLock::videoLocks()->getIconIsLock(icon)) {
        ItemLock::videoLocks()->onClickIconLock(icon);
        return;
    }
    tapIcon(icon, touch->getLocation());
}

void AutoMoveListView::tapIcon(ListIconView* icon, const Vec2& point) {
    // The icon's own handlers may rebuild the list, which lets go of this icon.
    engine::RefPtr<ListIconView> keep(icon);
    // Clears every mark first and sets this icon's after its handlers, so at most the tapped icon
    // ends up marked by this method.
    for (ListIconView* other : iconsInRegion()) other->onClickEffect(false);
    SoundManager::getInstance()->playEffect(TAP_SOUND);
    icon->onClick(point);
    icon->onClick();
    icon->onClickEffect(true);
    setClickNode(nullptr);
}

// The shown position is the origin, and offset is the hidden one. A horizontal list whose
// background is 200 high at scale 1 hides 220 down or up. Without a background the offset is zero,
// and the list disappears in place once the slide time is over.
void AutoMoveListView::setListVisible(bool shown) {
    SoundManager::getInstance()->playAddTool();
    Vec2 offset;
    if (Node* background = findPart(BACKGROUND)) {
        if (isHorizontal()) {
            const float d = background->getContentSize().height * SLIDE_MARGIN * getScaleY();
            offset = Vec2(0, background->getPositionY() <= HALF_DESIGN_HEIGHT ? -d : d);
        } else {
            const float scaleX = !shown && getUINode() ? getUINode()->getScaleX() : getScaleX();
            const float d = background->getContentSize().width * SLIDE_MARGIN * scaleX;
            offset = Vec2(background->getPositionX() <= HALF_DESIGN_WIDTH ? -d : d, 0);
        }
    }
    auto slide = [](const Vec2& to) {
        return engine::EaseOut::create(engine::MoveTo::create(SLIDE_SECONDS, to), SLIDE_EASE_RATE);
    };
    if (!shown) {
        _listShown = false;
        stopAllActions();
        runAction(engine::Sequence::create({slide(offset), engine::Hide::create()}));
        return;
    }
    _listShown = true;
    setVisible(true);
    // Only the first show has to be moved to the hidden place; later ones start wherever the last
    // slide left the list.
    if (_firstShow) {
        _firstShow = false;
        setPosition(getPosition() + offset);
    }
    // Ends a slide out that is still running, whose final Hide would otherwise make the list
    // vanish after it was shown again.
    stopAllActions();
    runAction(slide(Vec2::ZERO));
}

// Runs after the icons' marks have been cleared.
void AutoMoveListView::onQingChuEvent() {}

} // namespace partysalon
