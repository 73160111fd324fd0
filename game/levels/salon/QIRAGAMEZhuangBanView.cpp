/*
 * Builds the full-figure dress-up screen and moves its parts as lists open and close. A tray tap
 * arrives through the functions given to setLevel, which switch the list and set the zoom. The
 * list answers through callback, where "add_list" and "remove_list" slide the girl and the tray
 * between two fixed places. A touch on the level closes the list by the same route, and the
 * confirm message resets the zoom and sends list and tray away.
 */
#include "game/levels/salon/QIRAGAMEZhuangBanView.h"

#include "game/effects/GameHelper.h"
#include "game/effects/HeadManager.h"
#include "game/effects/ParManager.h"
#include "game/levels/salon/QIRAGAMEZhuangBanListView.h"
#include "game/levels/salon/QIRAGAMEZhuangBanToolView.h"
#include "game/levels/salon/SalonHelper.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const LAYOUT = "w_csb/w_zhuangban.csb";
const char* const GIRL = "nv";
const char* const BODY = "ren";
const char* const WINGS = "chibang";
constexpr float WING_SECONDS = 2.0f;
// The second step undoes the first.
constexpr float WING_FOLD_X = 0.75f, WING_FOLD_Y = 0.85f;
// ScaleBy multiplies the current scale, so these are 1 / 0.75 and 1 / 0.85. If the pairs did not
// multiply to about 1, the wings would grow or shrink with every repeat.
constexpr float WING_OPEN_X = 1.3333334f, WING_OPEN_Y = 1.1764705f;
// So a move that replaces another stops only the old move.
constexpr int MOVE_TAG = 4101;

} // namespace

QIRAGAMEZhuangBanView* QIRAGAMEZhuangBanView::create() { return engine::createAutoreleased<QIRAGAMEZhuangBanView>(); }

void QIRAGAMEZhuangBanView::onRun() {
    SalonHelper::loadScreen(this, LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, 0);

    _list = QIRAGAMEZhuangBanListView::create();
    addChild(_list);
    _list->setVisible(false);
    _tray = QIRAGAMEZhuangBanToolView::create();
    // Handed over before the tray joins the scene, so a tap finds the functions in place. The
    // second one reads _list when it is called and does not keep a copy of the pointer.
    _tray->setLevel({[this](int list, bool zoomIn) {
                         addList(list);
                         scaleBig(zoomIn);
                     },
                     [this] { return _list; }});
    addChild(_tray);
    _tray->setVisible(false);

    flapWings();
    dressFromSavedLook();
    SalonHelper::showThemeHint(this);

    QIRAGAMEZhuangBanToolView* tray = _tray;
    runAction(engine::Sequence::create({
        engine::Delay::create(TRAY_DELAY),
        engine::CallBack::create([tray] { tray->addComeAction(TOOL_COME_ROTAION::TOOL_COME_RIGHT); }),
    }));
}

void QIRAGAMEZhuangBanView::flapWings() {
    Node* wings = GameHelper::getChildFromNodeByName(getUINode(), WINGS);
    if (!wings) return;
    wings->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleBy::create(WING_SECONDS, WING_FOLD_X, WING_FOLD_Y),
        engine::ScaleBy::create(WING_SECONDS, WING_OPEN_X, WING_OPEN_Y),
    })));
}

bool QIRAGAMEZhuangBanView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    HeadManager::removeClickHead();
    // The hint comes first: a touch on it leaves the list, the girl and the tray as they are.
    if (SalonHelper::openThemeHintIfHit(this, touch->getLocation())) return true;
    // This message moves just the girl and the tray; the list itself is put away by hideList.
    callback("remove_list");
    hideList();
    return false;
}

// A list that is already away is left alone: sliding it again would only replay its sound.
void QIRAGAMEZhuangBanView::hideList() {
    if (_list && _list->getListShown()) _list->setListVisible(false);
}

void QIRAGAMEZhuangBanView::callback(const std::string& message) {
    if (message == "add_list") {
        moveGirlTo(GIRL_LIST_OPEN_X);
        moveTrayTo(true);
    } else if (message == "remove_list") {
        moveGirlTo(GIRL_NORMAL_X);
        moveTrayTo(false);
    } else if (message == "game_listview_btn_ok") {
        scaleBig(false);
        ParManager::addTongGuanPar(1.0f, true);
        hideList();
        if (_tray) _tray->addExitAction(TOOL_COME_ROTAION::TOOL_EXIT_RIGHT);
    } else if (message == "tool_ok") {
        // The tray has sent itself down already.
        ParManager::addTongGuanPar(1.0f, true);
        hideList();
    }
}

// The target is absolute in x and keeps the current height. A call in the middle of a slide
// replaces it from where the girl stands: at x = 300 on the way to 260, a close takes her from 300
// to 340 in half a second.
void QIRAGAMEZhuangBanView::moveGirlTo(float x) {
    Node* girl = GameHelper::getChildFromNodeByName(getUINode(), GIRL);
    if (!girl) return;
    girl->stopActionByTag(MOVE_TAG);
    engine::Action* move = engine::MoveTo::create(MOVE_SECONDS, Vec2(x, girl->getPositionY()));
    move->setTag(MOVE_TAG);
    girl->runAction(move);
}

void QIRAGAMEZhuangBanView::moveTrayTo(bool listOpen) {
    Node* tray = _tray ? _tray->getUINode() : nullptr;
    if (!tray) return;
    // Moves the layout inside the tray, not the tray node, because the two stored positions were
    // read from that layout. Unlike the girl's slide, this stops every action on the node, not
    // just a tagged one.
    tray->stopAllActions();
    tray->runAction(
        engine::MoveTo::create(MOVE_SECONDS, listOpen ? _tray->getListOpenPosition() : _tray->getNormalPosition()));
}

void QIRAGAMEZhuangBanView::addList(int list) {
    if (_list) _list->addList(QIRAGAMEZhuangBan_LIST(list));
}

// Shares MOVE_TAG with the girl's slide without conflict, because the tag is looked up on the node
// itself and the two actions run on different nodes. ScaleTo sets an absolute size, so asking for
// the zoom twice still ends at 1.5.
void QIRAGAMEZhuangBanView::scaleBig(bool big) {
    Node* body = GameHelper::getChildFromNodeByName(getUINode(), BODY);
    if (!body) return;
    body->stopActionByTag(MOVE_TAG);
    engine::Action* zoom = engine::ScaleTo::create(MOVE_SECONDS, big ? ZOOM_SCALE : 1.0f);
    zoom->setTag(MOVE_TAG);
    body->runAction(zoom);
}

} // namespace partysalon
