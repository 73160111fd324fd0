/*
 * Shows the whole catalogue as a vertical list of rows inside a scroll view, with a back button
 * above it. Setup has a fixed order: the UI node is set first, then the scroll view takes it in,
 * then the grid is filled, because each step reads what the one before left behind. Rows are made
 * lazily, those in sight at once and nearby ones one per frame, while the content height is
 * reckoned from the row count alone. One finger at a time is followed by its id, and it either
 * scrolls, taps an app or presses back.
 */
#include "game/services/KQAppView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/NodeSteps.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQAppManager.h"
#include "game/services/ParentalGate.h"

#include "engine/actions/CallBack.h"
#include "engine/actions/Sequence.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace partysalon {

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

const char* const BACKGROUND_LAYOUT = "kqad/kqad_shuping/kqad_app_bj.csb";
const char* const CONTENT_LAYOUT = "kqad/kqad_shuping/kqad_app.csb";
const char* const BACK_LAYOUT = "kqad/kqad_shuping/kqad_app_fanhui.csb";
const char* const ROW_LAYOUT = "kqad/kqad_shuping/kqad_app_icon.csb";
// The name is used on two levels: the content's grid holds the rows, and inside each row a node of
// the same name holds the slots.
const char* const GRID = "app";
const char* const TITLE = "biaoti";
// Here the layout's own title serves the other languages and the Chinese one is put in, the
// reverse of the exit popup.
const char* const CHINESE_TITLE = "kqad/kqad_shuping/moregames_z.png";
// The back layout's picture; the layout itself spans the design area from the top.
const char* const BACK_PICTURE = "fanhui_btn";
// The back button is added before the scroll view, so it needs this order to stay drawn above the
// list.
constexpr int BACK_Z_ORDER = 2;

// Row r is centred 100 + 200·r points below the grid's origin; the list ends 20 points under
// the last row.
constexpr float FIRST_ROW_Y = -100;
// Used in both directions, to place a row and to find the row at a height, so the two stay in step
// only through this constant.
constexpr float ROW_STEP = 200;
constexpr float BOTTOM_MARGIN = 20;
// Only the y of the converted point is read afterwards.
constexpr float GRID_CENTRE_X = 340;

constexpr uint8_t READY = 255;

// Height of the strip above the safe area. In a window 2000 high whose safe area starts at 60 and
// is 1850 high, the strip is 2000 − 1910 = 90.
float topUnsafeInset() {
    Director* director = Director::getInstance();
    const engine::Rect safe = director->getSafeAreaRect();
    return director->getWinSize().height - (safe.origin.y + safe.size.height);
}

} // namespace

KQAppView* KQAppView::create() { return engine::createAutoreleased<KQAppView>(); }

// Adds the list to the running scene, which then keeps it alive; returns null when no scene is
// running.
KQAppView* KQAppView::open() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    KQAppView* view = create();
    scene->addChild(view);
    return view;
}

void KQAppView::onEnter() {
    KQAppBaseView::onEnter();
    hideBannerWhileShown();
}

void KQAppView::onExit() {
    bringBannerBack();
    KQAppBaseView::onExit();
}

void KQAppView::onRun() {
    addGrayLayer();
    KQAppManager::getInstance()->onClickAppHttp();
    Node* background =
        ReaderManager::getNodeFromStudio(BACKGROUND_LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_BIG);
    setUIBgNode(background);
    Node* content =
        ReaderManager::getNodeFromStudio(CONTENT_LAYOUT, ALIGNTYPE::ALIGN_TOP_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(content);
    if (KQAppManager::getInstance()->getCountry() == "zh-CN")
        if (auto* title = dynamic_cast<engine::Sprite*>(nodesteps::find(content, TITLE)))
            title->setTexture(CHINESE_TITLE);
    // Only the background is added here; the content becomes a child of the scroll view instead.
    addChild(background);
    const float inset = topUnsafeInset();
    addBackButton(inset);
    addScrollView(inset);
    buildGrid();

    slideIn(SLIDE_SECONDS);
}

void KQAppView::addBackButton(float topInset) {
    Node* back = ReaderManager::getNodeFromStudio(BACK_LAYOUT, ALIGNTYPE::ALIGN_LEFT_TOP, SCALETYPE::SCALE_SMALL);
    back->setPositionY(back->getPositionY() - topInset);
    addChild(back, BACK_Z_ORDER);
    back->setName(BACK_NAME);
}

// The view starts at the window's bottom and stops short of the unsafe strip, so the list never
// scrolls under it. The fit at the end already places the content at a time when no rows are
// known.
void KQAppView::addScrollView(float topInset) {
    const engine::Size win = Director::getInstance()->getWinSize();
    _scroll = engine::ScrollView::create();
    _scroll->setName(SCROLL_NAME);
    _scroll->setDirection(engine::ScrollView::Direction::VERTICAL);
    _scroll->setAnchorPoint(Vec2::ZERO);
    _scroll->setPosition(Vec2::ZERO);
    _scroll->setContentSize({win.width, std::max(0.0f, win.height - topInset)});
    _scroll->addChild(getUINode());
    addChild(_scroll);
    fitScrollToRows();
}

// Calls itself again after RETRY_SECONDS until the catalogue has entries. A request is made only
// when none is in flight, and the manager holds it back while its back-off runs, so this polling
// does not add traffic after a failure.
void KQAppView::buildGrid() {
    KQAppManager* manager = KQAppManager::getInstance();
    if (!nodesteps::find(getUINode(), GRID)) return;
    if (!manager->isLoadAnswered() || manager->getApps().empty()) {
        if (manager->isLoadAnswered()) manager->onLoadAppHttp();
        later(RETRY_SECONDS, [this] { buildGrid(); });
        return;
    }
    const int count = int(manager->getApps().size());
    // Rounds up; the list is not empty here. If a row held 3 apps, 7 apps would give (7 − 1) / 3 +
    // 1 = 3 rows, and 6 would give 2.
    _rows = (count - 1) / APPS_PER_ROW + 1;
    _rowBuilt.assign(size_t(_rows), false);
    // Comes after _rows is set and before the first rows are built: it scrolls to the top, and
    // that position decides which rows are in sight.
    fitScrollToRows();
    buildRowsInSight();
    if (_rowsBuilt < _rows) scheduleUpdate();
}

// Keeps running while rows are unbuilt, even in frames that build none, because scrolling may
// bring new ones near.
void KQAppView::update(float) {
    buildRowsInSight();
    if (_rowsBuilt == _rows) unscheduleUpdate();
}

// Builds each missing row in view at once, then at most one more within a view's height above or
// below, which spreads the cost over frames. Rows further away wait until the list is scrolled
// towards them.
void KQAppView::buildRowsInSight() {
    Node* grid = nodesteps::find(getUINode(), GRID);
    if (!grid || _rows == 0) return;
    // Row r reaches from −200·r down to −200·(r + 1) in the grid's space.
    const auto rowAt = [this, grid](float viewY) {
        // Going through world space takes the content's scale and scroll position into account. A
        // y of −450 gives floor(2.25) = row 2, which spans −400 to −600. Heights outside the grid
        // are clamped to the first or last row, which needs at least one row; hence the early
        // return above.
        const float y = grid->convertToNodeSpace(_scroll->convertToWorldSpace({0, viewY})).y;
        return std::clamp(int(std::floor(-y / ROW_STEP)), 0, _rows - 1);
    };
    const float viewHeight = _scroll->getContentSize().height;
    // y grows upwards while row numbers grow downwards, so the view's top edge gives the lowest
    // row and 0 the highest.
    for (int r = rowAt(viewHeight); r <= rowAt(0); ++r) buildRow(r);
    for (int r = rowAt(2 * viewHeight); r <= rowAt(-viewHeight); ++r) {
        if (!_rowBuilt[size_t(r)]) {
            buildRow(r);
            break;
        }
    }
}

// Safe to call repeatedly for the same row: the flag lets it be built and counted once, and update
// stops on that count. Row r starts at app index APPS_PER_ROW · r.
void KQAppView::buildRow(int r) {
    if (_rowBuilt[size_t(r)]) return;
    _rowBuilt[size_t(r)] = true;
    ++_rowsBuilt;
    Node* row = ReaderManager::getNodeFromStudio(ROW_LAYOUT, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_NONE);
    row->setPosition(0, FIRST_ROW_Y - ROW_STEP * float(r));
    nodesteps::find(getUINode(), GRID)->addChild(row);
    addApp(row->getChildByName(GRID), false, APPS_PER_ROW * r);
}

// The content reaches from the layout's top down to 20 points under the last row, and never
// less than the view; its top shows first.
void KQAppView::fitScrollToRows() {
    Node* content = getUINode();
    const float viewHeight = _scroll->getContentSize().height;
    const float scale = content->getScaleY();
    float height = viewHeight;
    if (Node* grid = nodesteps::find(content, GRID); grid && _rows > 0) {
        // The lower edge of the last row less the margin: with 3 rows, −400 − 200 − 20 = −620.
        const Vec2 bottom(GRID_CENTRE_X, -ROW_STEP * float(_rows - 1) - ROW_STEP - BOTTOM_MARGIN);
        // Both conversions pass through the content, so its present position cancels out and the
        // result is in the layout's own units.
        const float bottomY = content->convertToNodeSpace(grid->convertToWorldSpace(bottom)).y;
        // The distance from the layout's top to that edge, scaled from layout units to those of
        // the scroll view.
        height = std::max(viewHeight, (ScreenScale::DESIGN_HEIGHT - bottomY) * scale);
    }
    _scroll->setInnerContainerSize({_scroll->getContentSize().width, height});
    // Puts the layout's top edge at the top of the inner container, whatever its height, so a
    // taller list grows downwards.
    content->setPositionY(height - ScreenScale::DESIGN_HEIGHT * scale);
    _scroll->jumpToTop();
}

void KQAppView::exit() {
    if (getOpacity() != READY) return;
    slideOut(SLIDE_SECONDS);
}

bool KQAppView::isReady() const { return getOpacity() == READY; }

// Prefers the picture because the layout around it covers far more than the button; the whole
// layout is used only when the picture is missing. Null before the button has been added.
Node* KQAppView::getBackButton() const {
    Node* back = getChildByName(BACK_NAME);
    if (!back) return nullptr;
    Node* picture = back->getChildByName(BACK_PICTURE);
    return picture ? picture : back;
}

// Tests the parts of each slot, not the slot's own area. Rows not built yet have no nodes and so
// cannot be hit.
Node* KQAppView::slotAt(const Vec2& p) const {
    Node* grid = nodesteps::find(UINode, GRID);
    if (!grid) return nullptr;
    for (Node* row : grid->getChildren()) {
        Node* slots = row->getChildByName(GRID);
        if (!slots) continue;
        for (Node* slot : slots->getChildren())
            for (Node* part : slot->getChildren())
                if (getIsClickNode(part, p)) return slot;
    }
    return nullptr;
}

// The list covers the screen: every finger is its own, and while it slides none does anything.
bool KQAppView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A negative id means no finger is being followed. While one is, others are swallowed without
    // effect, so they can neither scroll nor replace the press.
    if (!isReady() || _touchId >= 0) return true;
    _touchId = touch->getId();
    Node* back = getBackButton();
    if (back && getIsClickNode(back, touch->getLocation())) {
        setClickNode(back);
        return true;
    }
    // The list's answer is kept for the release: without it a tap picks no app. The view itself as
    // click node marks a press on the list, as opposed to the back button.
    _touchInList = _scroll->onTouchBegan(touch);
    _dragged = false;
    setClickNode(this);
    return true;
}

void KQAppView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _touchId || getClickNode() != this) return;
    _scroll->onTouchMoved(touch);
    // Out and back again is a drag all the same.
    if (!travelledNoFurtherThanATap(touch)) _dragged = true;
}

void KQAppView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _touchId) return;
    // Freed before anything else, so every way out of this method lets the next finger in.
    _touchId = -1;
    Node* pressed = getClickNode();
    setClickNode(nullptr);
    const Vec2 p = touch->getLocation();
    if (pressed == this) {
        // The list is told of the end whether or not this was a tap, so that it can finish its own
        // scrolling.
        _scroll->onTouchEnded(touch);
        // The flag remembers a drag that came back to its start; the second test covers a finger
        // lifted far away without a move reported before.
        const bool tap = !_dragged && travelledNoFurtherThanATap(touch);
        Node* slot = tap && _touchInList ? slotAt(p) : nullptr;
        if (!slot) return;
        SoundManager::getInstance()->playClickToolDouDou();
        // The slot's tag is the app's id; it is copied into the callback, which therefore does not
        // need the slot when the gate answers.
        const int app = slot->getTag();
        ParentalGate::ask(this, [app] { KQAppManager::getInstance()->clickApp(app); });
    } else if (pressed && getIsClickNode(pressed, p)) {
        SoundManager::getInstance()->playClickToolDouDou();
        EffectManager::playToFlatToInit(pressed, pressed->getScaleX(), pressed->getScaleY());
        exit();
    }
}

// A cancelled touch gets no release, so the id must be freed here too; otherwise the view would
// ignore every later finger. No app is opened and the list stays up.
void KQAppView::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != _touchId) return;
    _touchId = -1;
    if (getClickNode() == this) _scroll->onTouchCancelled(touch);
    setClickNode(nullptr);
}

} // namespace partysalon
