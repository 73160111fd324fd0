/*
 * Runs the category tray and links it to the level through the two functions given to setLevel, so
 * it needs no knowledge of the level's class. A tap is matched by button name to a table row,
 * whose list value and zoom flag go to the level. Item icons report back by setting a step flag
 * and then calling onDecodeEnd.
 */
#include "game/levels/salon/QIRAGAMEZhuangBanToolView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/HeadManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"
#include "game/levels/salon/SalonHelper.h"

namespace partysalon {

namespace {
const char* const LAYOUT = "w_csb/w_zhuangban_ui_2.csb";
} // namespace

QIRAGAMEZhuangBanToolView* QIRAGAMEZhuangBanToolView::create() {
    return engine::createAutoreleased<QIRAGAMEZhuangBanToolView>();
}

void QIRAGAMEZhuangBanToolView::onRun() {
    setUINode(ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_RIGHT_CENTER, SCALETYPE::SCALE_SMALL));
    addChild(getUINode());
    // Read before anything slides the layout, as both resting places derive from it. The open
    // place lies 160 layout units further left, scaled to the screen: at a scale of 0.5 that is
    // 80.
    _normalPosition = getUINode()->getPosition();
    _listOpenPosition = _normalPosition - engine::Vec2(LIST_OPEN_SHIFT * ScreenScale::smallScale(), 0);
    setMaxPage(0);
    initPage(false, true);
    setPagingEnabled(false);
    _stepFlags.assign(QIRAGAMEZhuangBanListView::CATEGORY_COUNT, false);
}

void QIRAGAMEZhuangBanToolView::onToolClick(engine::Touch*) {
    HeadManager::removeClickHead();
    SoundManager::getInstance()->playClickTool();
    initTool();
    onToolClickShake();
    engine::Node* button = getClickNode();
    const ZhuangBanCategory* entry = button ? QIRAGAMEZhuangBanListView::categoryOfButton(button->getName()) : nullptr;
    // Sound and shake have already played, so a button without a table row still responds but
    // opens nothing.
    if (!entry || !_level.openCategory) return;
    _level.openCategory(int(entry->list), entry->zoomIn);
}

void QIRAGAMEZhuangBanToolView::setStepFlag(int index) {
    if (index >= 0 && size_t(index) < _stepFlags.size()) _stepFlags[size_t(index)] = true;
}

void QIRAGAMEZhuangBanToolView::onDecodeEnd() {
    // _revealShown goes in by reference; the helper sets it on the first reveal and returns early
    // afterwards.
    SalonHelper::revealWhenAllDone(_stepFlags, _revealShown, _level.list ? _level.list() : nullptr);
}

} // namespace partysalon
