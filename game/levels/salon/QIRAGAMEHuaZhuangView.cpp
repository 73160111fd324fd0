/*
 * Builds the makeup screen and passes requests between its parts. onRun loads the layouts, adds
 * the tray and the list hidden, writes the starting makeup values to DataManager and then adds the
 * hair, before a delayed action brings the tray in. From then on addList hands a requested
 * category to the list and getCanvas finds a named node in the layout. A touch on the level puts
 * an open list away, and the confirm message sends list and tray off and shows the next button.
 */
#include "game/levels/salon/QIRAGAMEHuaZhuangView.h"

#include "game/stage/ButtonBar.h"
#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/ParManager.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangListView.h"
#include "game/levels/salon/QIRAGAMEHuaZhuangToolView.h"
#include "game/levels/salon/SalonHelper.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"

namespace partysalon {

using engine::Node;

namespace {

const char* const LAYOUT = "w_csb/w_hzg.csb";
constexpr int BACKGROUND_Z_ORDER = -2;
// Every visit starts from a bare face with the layout's lenses, brows and lip colour.
constexpr int FRESH_EYE_SHADOW = 0;
constexpr int FRESH_LENSES = 12;
constexpr int FRESH_LASHES = 0;
constexpr int FRESH_BROWS = 15;
constexpr int FRESH_BLUSH = 0;
constexpr int FRESH_LIPSTICK = 1;

} // namespace

QIRAGAMEHuaZhuangView* QIRAGAMEHuaZhuangView::create() { return engine::createAutoreleased<QIRAGAMEHuaZhuangView>(); }

void QIRAGAMEHuaZhuangView::onRun() {
    SalonHelper::loadScreen(this, LAYOUT, ALIGNTYPE::ALIGN_CENTER, BACKGROUND_Z_ORDER);

    _tray = QIRAGAMEHuaZhuangToolView::create();
    addChild(_tray);
    _tray->setVisible(false);
    _list = QIRAGAMEHuaZhuangListView::create();
    addChild(_list);
    _list->setVisible(false);

    resetMakeup();
    addTouFaQIRAGAME(false);
    SalonHelper::showThemeHint(this);

    QIRAGAMEHuaZhuangToolView* tray = _tray;
    runAction(engine::Sequence::create({
        engine::Delay::create(TRAY_DELAY),
        engine::CallBack::create([tray] { tray->addComeAction(TOOL_COME_ROTAION::TOOL_COME_DOWN); }),
    }));
}

// Writes just the six stored choices; no node of the face is touched here.
void QIRAGAMEHuaZhuangView::resetMakeup() {
    DataManager* data = DataManager::getInstance();
    data->setYanYingQIRAGAME(FRESH_EYE_SHADOW);
    data->setTongKongQIRAGAME(FRESH_LENSES);
    data->setJieMaoQIRAGAME(FRESH_LASHES);
    data->setMeiBiQIRAGAME(FRESH_BROWS);
    data->setSaiHongQIRAGAME(FRESH_BLUSH);
    data->setKouHongQIRAGAME(FRESH_LIPSTICK);
}

// Searches below the layout node, so it has nothing to search until onRun has loaded the layout.
Node* QIRAGAMEHuaZhuangView::getCanvas(const std::string& name) {
    return GameHelper::getChildFromNodeByName(getUINode(), name);
}

bool QIRAGAMEHuaZhuangView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    HeadManager::removeClickHead();
    // Tested before the list is closed, so a touch that opens the hint's popup leaves an open list
    // where it is.
    if (SalonHelper::openThemeHintIfHit(this, touch->getLocation())) return true;
    // A list that is already away is left alone: sliding it again would only replay its sound.
    if (_list && _list->getListShown()) _list->setListVisible(false);
    return false;
}

void QIRAGAMEHuaZhuangView::callback(const std::string& message) {
    if (message != "game_listview_btn_ok") return;
    ParManager::addTongGuanPar(1.0f, true);
    if (_list && _list->getListShown()) _list->setListVisible(false);
    if (_tray) _tray->addExitAction(TOOL_COME_ROTAION::TOOL_EXIT_DOWN);
    // The face is done: the sparkle shows where the visit goes on.
    ButtonBar::get()->setNextVisible(true, true);
}

// The number is cast to the list's enum without a range check, so callers pass the integer value
// of an enum member.
void QIRAGAMEHuaZhuangView::addList(int list) {
    if (_list) _list->addList(QIRAGAMEHuaZhuang_LIST(list));
}

} // namespace partysalon
