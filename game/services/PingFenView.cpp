/*
 * Builds the popup from a studio layout and turns a tap into one of two exits. A touch picks a
 * button when it begins and has to lift on the same button to count; confirm then passes the
 * parental gate before the platform is called and the answer is stored, while the other buttons go
 * straight to leave(). The view's opacity doubles as its state: leave() takes it from 255 to 254,
 * after which onTouchBegan picks no button.
 */
#include "game/services/PingFenView.h"

#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/framework/ReaderManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/PingFenManager.h"
#include "game/services/SDKManager.h"

#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"

namespace partysalon {

namespace {

const char* const LAYOUT = "pingfen_res/PingFen_node.csb";
constexpr float LAYOUT_WIDTH = 680;
constexpr float LAYOUT_HEIGHT = 1210;
const char* const PANEL = "bg";
const char* const CONFIRM = "queren";
const char* const CANCEL = "quxiao";
const char* const CLOSE = "close";
// A popup on its way out takes no second tap.
constexpr uint8_t READY = 255;
constexpr uint8_t LEAVING = 254;

struct Picture {
    const char* node;
    const char* file;
};
// The layout's own pictures are the Chinese ones.
const Picture ENGLISH_PICTURES[] = {{"biaoti", "pingfen_res/w_yingwen_1.png"},
                                    {"neirong", "pingfen_res/w_yingwen_2.png"},
                                    {CONFIRM, "pingfen_res/w_yingwen_3.png"},
                                    {CANCEL, "pingfen_res/w_yingwen_4.png"}};

} // namespace

PingFenView* PingFenView::create() { return engine::createAutoreleased<PingFenView>(); }

// Null when the layout, the panel or the named child is absent, so callers check the result.
engine::Node* PingFenView::button(const char* name) {
    engine::Node* panel = getUINode() ? getUINode()->getChildByName(PANEL) : nullptr;
    return panel ? panel->getChildByName(name) : nullptr;
}

void PingFenView::onRun() {
    addGrayLayer();
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL,
                                                            LAYOUT_WIDTH, LAYOUT_HEIGHT);
    setUINode(layout);
    addChild(layout);
    if (LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_TYPE::LANGUAGE_CHINESE) return;
    // A node that is absent or is no sprite makes the cast null and keeps the picture it has.
    for (const Picture& picture : ENGLISH_PICTURES)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(button(picture.node))) sprite->setTexture(picture.file);
}

bool PingFenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    // Still true, so a touch during the exit is claimed here although it presses nothing.
    if (getOpacity() != READY) return true;
    for (const char* name : {CONFIRM, CANCEL, CLOSE}) {
        engine::Node* node = button(name);
        if (node && getIsClickNode(node, touch->getLocation())) {
            setClickNode(node);
            break;
        }
    }
    return true;
}

void PingFenView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* pressed = getClickNode();
    setClickNode(nullptr);
    // Confirm opens the store: a finger that slides off a button has not chosen it.
    if (!pressed || !getIsClickNode(pressed, touch->getLocation())) return;
    SoundManager::getInstance()->playClickToolDouDou();
    EffectManager::playToFlatToInit(pressed, 1, 1);
    if (pressed->getName() != CONFIRM) {
        leave();
        return;
    }
    // Declined at the gate, the offer stays open.
    ParentalGate::ask(this, [this] {
        SDKManager::getInstance()->onCommon();
        // Stored under the key check_add_pingfen reads, which ends the offers.
        engine::UserDefault::getInstance()->setBoolForKey(PingFenManager::HAS_PINGFEN_KEY, true);
        leave();
    });
}

void PingFenView::leave() {
    // One step below full opacity cannot be seen, yet it marks the view as leaving.
    setOpacity(LEAVING);
    // With no parent that is a BaseView, the view detaches itself as a plain node.
    if (auto* parent = dynamic_cast<BaseView*>(getParent()))
        parent->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP);
    else
        removeFromParent();
}

} // namespace partysalon
