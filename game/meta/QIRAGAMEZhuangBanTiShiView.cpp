/*
 * Builds the hint popup from one shared layout, then trims it to the party of the current visit
 * and to the language. onRun does all the setup and starts a short timer. _closeAllowed links that
 * timer to the touch handler: until it turns true, touches are claimed but change nothing. The
 * first touch after that closes the popup.
 */
#include "game/meta/QIRAGAMEZhuangBanTiShiView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/LanguageManager.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

using engine::Node;

namespace {

const char* const LAYOUT = "w_csb/w_gk1_tishi.csb";
const char* const PARTY_HINTS = "root";
// The two titles are pictures with lettering: the layout's are Chinese, every other language
// reads the English ones.
const char* const ADVICE_TITLE = "jianyi";
const char* const ADVICE_TITLE_OTHER = "w_huanzhuangguan/w_ui/zzjy_y.png";
const char* const EXAMPLE_TITLE = "shili";
const char* const EXAMPLE_TITLE_OTHER = "w_huanzhuangguan/w_ui/shili_y.png";
constexpr float SETTLE_SECONDS = 0.5f;

// A name that is not found, or a node that is not a Sprite, fails the cast and leaves the layout
// as it was.
void setPicture(Node* root, const char* name, const char* picture) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(GameHelper::getChildFromNodeByName(root, name)))
        sprite->setTexture(picture);
}

} // namespace

QIRAGAMEZhuangBanTiShiView* QIRAGAMEZhuangBanTiShiView::create() {
    return engine::createAutoreleased<QIRAGAMEZhuangBanTiShiView>();
}

void QIRAGAMEZhuangBanTiShiView::onRun() {
    addGrayLayer();
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
    const int party = DataManager::getInstance()->getlast_message();
    // The tag of each hint is its party number: with party 3, the children tagged 3 stay visible
    // and the others are hidden. A value that matches no tag hides them all.
    if (Node* hints = GameHelper::getChildFromNodeByName(layout, PARTY_HINTS))
        for (Node* hint : hints->getChildren()) hint->setVisible(hint->getTag() == party);
    if (LanguageManager::getInstance()->getCurrentLanguage() != LANGUAGE_TYPE::LANGUAGE_CHINESE) {
        setPicture(layout, ADVICE_TITLE, ADVICE_TITLE_OTHER);
        setPicture(layout, EXAMPLE_TITLE, EXAMPLE_TITLE_OTHER);
    }
    runAction(engine::Sequence::create(
        {engine::Delay::create(SETTLE_SECONDS), engine::CallBack::create([this] { _closeAllowed = true; })}));
}

bool QIRAGAMEZhuangBanTiShiView::onTouchBegan(engine::Touch*, engine::Event*) {
    if (!_closeAllowed) return true;
    // Cleared before the removal, so a further touch stops at the check above and neither plays
    // the sound nor removes the view again.
    _closeAllowed = false;
    SoundManager::getInstance()->playClickTool();
    if (auto* parent = dynamic_cast<BaseView*>(getParent()))
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP);
    else
        removeFromParent();
    return true;
}

} // namespace partysalon
