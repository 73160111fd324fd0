/*
 * Lays a tool tray out in pages inside one container that slides sideways: page p is in view when
 * the container stands at (1 - p) times the page width. Arrows and swipes change the page number
 * through turnPage, and initPage then moves the container, redraws the dots and calls decodePage
 * if the page is new. A touch that lands while the pages glide first freezes them through
 * holdPages, so the swipe goes on from what is seen. The toggle folds the same container down and
 * up.
 */
#include "game/toolkit/MoveToolView.h"

#include "game/stage/SoundManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const TOOL_CONTAINER = "tool";
const char* const LEFT_ARROW = "left";
const char* const RIGHT_ARROW = "right";
const char* const FOLD_TOGGLE = "up";
const char* const BACKGROUND = "bg";
const char* const ARROW_SOUND = "jiantou.mp3";
const char* const CURRENT_DOT = "common/page_c.png";
const char* const OTHER_DOT = "common/page_n.png";
const char* const DOT_NAME = "__sp";
// Dots are one and a half dot widths apart.
constexpr float DOT_PITCH = 1.5f;
// A swipe must cover more than this share of the window's width to turn the page.
constexpr float SWIPE_SHARE = 1.0f / 7;
constexpr float TOGGLE_SECONDS = 0.2f;
constexpr float TOGGLE_SHOWN_ANGLE = 180;
// Mark the opening scroll and the other page glides among the container's actions.
constexpr int OPENING_SCROLL_TAG = 0x5C011;
constexpr int PAGE_GLIDE_TAG = 0x5C012;

void setShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

} // namespace

MoveToolView* MoveToolView::create() { return engine::createAutoreleased<MoveToolView>(); }

void MoveToolView::onEnter() {
    ToolView::onEnter();
    // A paged tray is swiped sideways: its tools become drags only when pulled out.
    setDropType(TOOL_DROP_TYPE::TOOL_DROP_PULL);
}

void MoveToolView::decodePage() {}
int MoveToolView::getMaxPage() { return _maxPage; }
void MoveToolView::setMaxPage(int pages) { _maxPage = pages; }
int MoveToolView::getCurrentPage() { return _currentPage; }
void MoveToolView::setCurrentPage(int page) { _currentPage = page; }
int MoveToolView::getLastPage() { return _lastPage; }
void MoveToolView::setLastPage(int page) { _lastPage = page; }

// Without glide the container jumps to its place. With glide and animate it slides there from
// where it stands; with glide alone it plays the opening scroll, which starts at the last page.
void MoveToolView::initPage(bool animate, bool glide) {
    if (!_pagingOn) return;
    if (Node* pages = findPart(TOOL_CONTAINER)) {
        // Page 1 rests at 0 and page 3 at two page widths to the left.
        const Vec2 place((1.0f - float(getCurrentPage())) * PAGE_WIDTH, 0);
        if (!glide) {
            pages->setPosition(place);
        } else {
            float seconds = PAGE_SECONDS;
            if (!animate) {
                pages->setPositionX((1.0f - float(getMaxPage())) * PAGE_WIDTH);
                // The time grows with the number of pages, not with the distance to the current
                // one: four pages take four times the time per page.
                seconds = float(getMaxPage()) * SCROLL_IN_SECONDS_PER_PAGE;
            }
            // Two moves on one container would pull against each other, so whatever still runs on
            // it ends first, a fold included.
            pages->stopAllActions();
            engine::Action* move = engine::MoveTo::create(seconds, place);
            // holdPages reads this tag to learn which kind of slide it has interrupted.
            move->setTag(animate ? PAGE_GLIDE_TAG : OPENING_SCROLL_TAG);
            pages->runAction(move);
        }
    }
    drawDots();
    if (getCurrentPage() != getLastPage()) {
        // Recorded before decodePage runs, so an override that calls initPage again for the same
        // page does not start a second round.
        setLastPage(getCurrentPage());
        decodePage();
    }
}

// A row centred on the design width.
void MoveToolView::drawDots() {
    if (!getUINode()) return;
    if (!_pageDots) {
        _pageDots = Node::create();
        _pageDots->setName(DOTS_NAME);
        getUINode()->addChild(_pageDots);
    }
    // The holder node is kept and only its dots are made anew, which covers a changed page count
    // as well as a changed page.
    _pageDots->removeAllChildren();
    const int pages = getMaxPage();
    for (int i = 1; i <= pages; ++i) {
        engine::Sprite* dot = engine::Sprite::create(i == getCurrentPage() ? CURRENT_DOT : OTHER_DOT);
        dot->setName(DOT_NAME);
        const float w = dot->getContentSize().width;
        const float h = dot->getContentSize().height;
        // Each dot sits in the middle of its own slot. Three dots 20 wide have slots of 30 and a
        // row of 90, so the second dot falls exactly on the middle of the page width.
        dot->setPosition(
            (PAGE_WIDTH - DOT_PITCH * w * float(pages)) / 2 + DOT_PITCH * w * float(i - 1) + DOT_PITCH * w / 2, h / 2);
        _pageDots->addChild(dot);
    }
}

// One page back (-1) or on (+1). The arrows are hidden at the ends, so they never leave the
// pages; a swipe checks the ends itself.
void MoveToolView::turnPage(int step) {
    // Changes only the number and the arrows; the caller must follow with initPage to move the
    // pages. After a step back from page 2 of 3 the left arrow is hidden and the right one shown.
    setCurrentPage(getCurrentPage() + step);
    if (step < 0) {
        if (getCurrentPage() == 1) setShown(findPart(LEFT_ARROW), false);
        setShown(findPart(RIGHT_ARROW), true);
    } else {
        if (getCurrentPage() == getMaxPage()) setShown(findPart(RIGHT_ARROW), false);
        setShown(findPart(LEFT_ARROW), true);
    }
}

// A finger that lands on the tray while its pages glide holds them where they stand, and the
// tray follows the finger from there instead of leaping back under it. During the opening
// scroll from the last page, the page the child sees there becomes the current one.
void MoveToolView::holdPages() {
    // Stays zero when the pages are at rest, so a swipe then starts from the current page's own
    // place.
    _heldOffset = 0;
    Node* pages = findPart(TOOL_CONTAINER);
    if (!pages) return;
    if (pages->getActionByTag(OPENING_SCROLL_TAG)) {
        pages->stopActionByTag(OPENING_SCROLL_TAG);
        // A container 1.4 page widths to the left gives 2.4, which rounds to page 2. The upper
        // bound is at least 1, because clamp needs bounds in order even when there are no pages.
        const int seen =
            std::clamp(int(std::lround(1.0f - pages->getPositionX() / PAGE_WIDTH)), 1, std::max(1, getMaxPage()));
        setCurrentPage(seen);
        setShown(findPart(LEFT_ARROW), seen > 1);
        setShown(findPart(RIGHT_ARROW), seen < getMaxPage());
    } else if (pages->getActionByTag(PAGE_GLIDE_TAG)) {
        // A glide already has its target as the current page, so only the movement stops and the
        // number stays.
        pages->stopActionByTag(PAGE_GLIDE_TAG);
    } else {
        return;
    }
    // How far the pages stand from the current page's resting place: stopped at 1.4 widths left on
    // page 2, which rests at 1 width, this is 0.4 widths to the left.
    _heldOffset = pages->getPositionX() - (1.0f - float(getCurrentPage())) * PAGE_WIDTH;
}

bool MoveToolView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (holdsOtherFinger(touch)) return false;
    _upHeld = false;
    if (ToolView::onTouchBegan(touch, event)) {
        holdPages();
        return true;
    }
    const Vec2 point = touch->getLocation();
    for (auto [arrow, step] : {std::pair<const char*, int>{LEFT_ARROW, -1}, {RIGHT_ARROW, 1}}) {
        Node* node = findPart(arrow);
        if (!node || !getIsClickNode(node, point)) continue;
        SoundManager::getInstance()->playEffect(ARROW_SOUND);
        // Holding comes before turning, so during the opening scroll the step counts from the page
        // in view.
        holdPages();
        turnPage(step);
        initPage(true, true);
        // The page has already turned, so the touch is not claimed and cannot become a swipe as
        // well.
        return false;
    }
    Node* toggle = findPart(FOLD_TOGGLE);
    if (toggle && getIsClickNode(toggle, point)) {
        holdPages();
        setClickNode(toggle);
        // Sends the moves of this touch to the base class alone, so the pages do not slide; the
        // fold itself waits for the finger to lift.
        _upHeld = true;
        holdFinger(touch);
        return true;
    }
    Node* background = findPart(BACKGROUND);
    if (background && getIsClickNode(background, point)) {
        holdPages();
        setClickNode(background);
        holdFinger(touch);
        return true;
    }
    return false;
}

void MoveToolView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!_pagingOn || _upHeld) {
        ToolView::onTouchMoved(touch, event);
        return;
    }
    // Remembered before the base class handles the move, because a click node that is gone
    // afterwards means the touch has stopped being a swipe.
    const bool touched = getClickNode() != nullptr;
    ToolView::onTouchMoved(touch, event);
    Node* pages = findPart(TOOL_CONTAINER);
    if (!pages) return;
    if (getClickNode()) {
        Node* page = pages->getChildByName(TOOL_CONTAINER + std::to_string(getCurrentPage()));
        const float pageX = page ? page->getPositionX() : 0;
        const float scaleX = getUINode()->getScaleX();
        const float dx = touch->getLocation().x - _touchStart.x;
        // Finger travel is in window units and is divided by the tray's scale: 60 at scale 2
        // shifts the pages by 30. Subtracting the page's own place in the container brings that
        // page into view, so a page standing one width in puts the container one width to the
        // left.
        pages->setPositionX(_heldOffset + (scaleX != 0 ? dx / scaleX : 0) - pageX);
    } else if (touched) {
        // The tool has just been pulled out into a drag.
        initPage(true, true);
    }
}

void MoveToolView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    ToolView::onTouchEnded(touch, event);
    Node* picked = getClickNode();
    // With no click node left, there is no swipe to judge and no toggle to work.
    if (!picked) return;
    if (picked->getName() == FOLD_TOGGLE) {
        setToolEnable(!_trayShown, false);
        _upHeld = false;
        return;
    }
    const float d = touch->getLocation().x - _touchStart.x;
    // In a window 1400 wide the limit is about 200: a pull of 250 to the right on page 2 goes back
    // to page 1, while one of 150 turns nothing.
    const float threshold = engine::Director::getInstance()->getWinSize().width * SWIPE_SHARE;
    if (getCurrentPage() >= 2 && d > threshold)
        turnPage(-1);
    else if (getCurrentPage() < getMaxPage() && -d > threshold)
        turnPage(1);
    // Needed without a turn too, as it glides the pages back from where the finger left them.
    initPage(true, true);
}

void MoveToolView::setToolEnable(bool show, bool force) {
    // With force the movement is played even when the tray is already in the wanted state.
    if (show == _trayShown && !force) return;
    _trayShown = show;
    Node* pages = findPart(TOOL_CONTAINER);
    Node* toggle = findPart(FOLD_TOGGLE);
    if (pages) {
        pages->stopAllActions();
        // The target keeps the present sideways position, so the fold changes only the height.
        pages->runAction(engine::MoveTo::create(FOLD_SECONDS, Vec2(pages->getPositionX(), show ? 0 : -FOLD_DEPTH)));
    }
    if (toggle) {
        toggle->stopAllActions();
        toggle->runAction(engine::RotateTo::create(TOGGLE_SECONDS, show ? TOGGLE_SHOWN_ANGLE : 0));
    }
}

} // namespace partysalon
