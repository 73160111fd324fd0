/*
 * Puts up a short notice over a grey layer, with its sentence looked up by id, and takes it down
 * on a touch. A delayed action started in onRun sets _closeAllowed, and until then onTouchBegan
 * claims touches without acting on them. Closing goes through the parent view when there is one.
 */
#include "game/meta/QIRAGAMEBriefMethodView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/LanguageManager.h"

#include "engine/actions/Actions.h"
#include "engine/ui/Text.h"

namespace partysalon {

namespace {

const char* const LAYOUT = "w_csb/w_star_notEnough_ui.csb";
const char* const TEXT = "text";
const char* const TEXT_ID = "0_0";
// Long enough that the tap that opened the notice cannot close it at once.
constexpr float SETTLE_SECONDS = 0.5f;

} // namespace

QIRAGAMEBriefMethodView* QIRAGAMEBriefMethodView::create() {
    return engine::createAutoreleased<QIRAGAMEBriefMethodView>();
}

void QIRAGAMEBriefMethodView::onRun() {
    addGrayLayer();
    SoundManager::getInstance()->playTanChuEffect();
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    if (auto* text = dynamic_cast<engine::Text*>(GameHelper::getChildFromNodeByName(layout, TEXT)))
        text->setString(LanguageManager::getInstance()->getInfo(TEXT_ID));
    runAction(engine::Sequence::create(
        {engine::Delay::create(SETTLE_SECONDS), engine::CallBack::create([this] { _closeAllowed = true; })}));
}

bool QIRAGAMEBriefMethodView::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!_closeAllowed) return true;
    // Cleared before the removal starts, so a second tap while the notice is going cannot remove
    // it twice.
    _closeAllowed = false;
    SoundManager::getInstance()->playTanJinEffect();
    // removeSUINode is a BaseView method, so a parent of another type gets a plain removal
    // instead.
    if (auto* parent = dynamic_cast<BaseView*>(getParent()))
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP);
    else
        removeFromParent();
    return true;
}

} // namespace partysalon
