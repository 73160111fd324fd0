/*
 * Shows the invitation chosen by the phone and carries out the answer. onRun reads the party and
 * message type from DataManager, so both must be stored before it runs, and uses them to pick the
 * words and the picture. Touches count once _touchAccepted is set: a press remembers the button,
 * and its release leads to decline, which clears the invitation and asks the overlay to ring
 * again, or to accept, which takes the stars and changes the scene after they have flown.
 */
#include "game/meta/QIRAGAMEMessageView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/meta/QIRAGAMEUIView.h"
#include "game/services/LanguageManager.h"
#include "game/state/DataManager.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

namespace partysalon {

using engine::Node;
using engine::Vec2;

namespace {

const char* const LAYOUT = "w_csb/w_xinxi.csb";
const char* const TEXT = "text";
const char* const PARTY_PICTURES = "bg_root";
const char* const CLOSE_BUTTON = "close";
const char* const ENTER_BUTTON = "enter";
const char* const ENTER_PICTURE_CHINESE = "w_ditu/w_texie_2_ZH.png";
const char* const SHOW_MESSAGE = "show_message";
// The pop-in must have settled before a tap can land on a button.
constexpr float SETTLE_SECONDS = 0.5f;
constexpr float RELEASE_CIRCLE = 100;

Node* findIn(Node* root, const char* name) { return root ? GameHelper::getChildFromNodeByName(root, name) : nullptr; }

} // namespace

QIRAGAMEMessageView* QIRAGAMEMessageView::create() { return engine::createAutoreleased<QIRAGAMEMessageView>(); }

void QIRAGAMEMessageView::onRun() {
    addGrayLayer();
    SoundManager::getInstance()->playTanChuEffect();
    Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);

    DataManager* data = DataManager::getInstance();
    _party = data->getlast_message();
    if (auto* text = dynamic_cast<engine::Text*>(findIn(layout, TEXT))) {
        // Party 3 with message type 2 gives the id 0_3_2.
        const std::string id = "0_" + std::to_string(_party) + "_" + std::to_string(data->getmessage_type());
        text->setString(LanguageManager::getInstance()->getInfo(id));
    }
    // Each picture's tag is its party number, so one loop shows the matching picture and hides the
    // others.
    if (Node* pictures = findIn(layout, PARTY_PICTURES))
        for (Node* picture : pictures->getChildren()) picture->setVisible(picture->getTag() == _party);
    if (LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE)
        if (auto* enter = dynamic_cast<engine::Sprite*>(findIn(layout, ENTER_BUTTON)))
            enter->setTexture(ENTER_PICTURE_CHINESE);

    runAction(engine::Sequence::create(
        {engine::Delay::create(SETTLE_SECONDS), engine::CallBack::create([this] { _touchAccepted = true; })}));
}

bool QIRAGAMEMessageView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Cleared on each press, so a release cannot act on a button remembered from an earlier touch.
    ClickNode = nullptr;
    if (!_touchAccepted) return true;
    for (const char* name : {CLOSE_BUTTON, ENTER_BUTTON}) {
        Node* button = findIn(UINode, name);
        if (getIsClickNode(button, touch->getLocation())) {
            ClickNode = button;
            SoundManager::getInstance()->playClickTool();
            break;
        }
    }
    return true;
}

void QIRAGAMEMessageView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    Node* button = ClickNode;
    ClickNode = nullptr;
    if (!button || !_touchAccepted) return;
    const Vec2 p = touch->getLocation();
    if (!getIsClickNode(button, p) && !getIsClickNodeCircle(button, p, RELEASE_CIRCLE)) return;
    // Cleared before either answer, so a second tap cannot pay twice or decline after paying.
    _touchAccepted = false;
    if (button->getName() == CLOSE_BUTTON)
        decline();
    else
        accept(button, p);
}

void QIRAGAMEMessageView::decline() {
    // Zero is no party, since parties count from 1, so the declined one is not carried on.
    DataManager::getInstance()->setlast_message(0);
    SoundManager::getInstance()->playTanJinEffect();
    if (auto* parent = dynamic_cast<BaseView*>(getParent()))
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP);
    else
        removeFromParent();
    // The phone may ring again, with the next party.
    if (QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView()) overlay->callback(SHOW_MESSAGE);
}

// Unlike decline, this leaves last_message alone, and the view stays up until the stars have
// flown, because the delayed scene change runs on it.
void QIRAGAMEMessageView::accept(Node* button, const Vec2& touchLocation) {
    EffectManager::playToFlatToInit(button, button->getScaleX(), button->getScaleY());
    ButtonBar::get()->holdForPaidVisit();
    QIRAGAMEUIView* overlay = QIRAGAMEUIView::getUIView();
    // The stars are taken at once and the returned time is how long they fly; the scene change
    // waits for it, or for nothing when there is no overlay.
    const float flight = overlay ? overlay->remove_star(QIRAGAMEUIView::INVITATION_PRICE, touchLocation) : 0;
    runAction(engine::Sequence::create({engine::Delay::create(flight), engine::CallBack::create([] {
                                            SceneFlow::changeScene(CURRENTSCENE::SCENE_HUAZHUANG, true);
                                        })}));
}

} // namespace partysalon
