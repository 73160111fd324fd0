/*
 * Shows the card and closes it in two steps that share the click node: touch-down records the OK
 * button there, and touch-up closes the popup only if something was recorded.
 */
#include "game/meta/RewardVideoFailView.h"

#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/events/Touch.h"

namespace partysalon {

namespace {

const char* const OK_BUTTON = "ok";

} // namespace

RewardVideoFailView* RewardVideoFailView::create() { return engine::createAutoreleased<RewardVideoFailView>(); }

void RewardVideoFailView::onRun() {
    setName(NODE_NAME);
    addGrayLayer();
    engine::Node* card = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(card);
    addChild(card);
}

bool RewardVideoFailView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* ok = GameHelper::getChildFromNodeByName(getUINode(), OK_BUTTON);
    if (ok && getIsClickNode(ok, touch->getLocation())) setClickNode(ok);
    return true;
}

void RewardVideoFailView::onTouchEnded(engine::Touch*, engine::Event*) {
    // Where the finger lifts is not checked here; what counts is where the touch began. _closing
    // lets the removal run once, however many touches end.
    if (!getClickNode() || _closing) return;
    _closing = true;
    if (auto* parent = dynamic_cast<BaseView*>(getParent()))
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP);
    else
        removeFromParent();
}

} // namespace partysalon
