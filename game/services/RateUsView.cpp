/*
 * Shows one button from a studio layout at the bottom right, with a picture chosen by language. It
 * claims a touch only if it begins on the button, and acts if it also lifts there and the parental
 * gate lets it through. No state is kept between taps beyond the pressed node.
 */
#include "game/services/RateUsView.h"

#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/KQRateUsManager.h"
#include "game/services/LanguageManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/SDKManager.h"

#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

namespace partysalon {

namespace {
constexpr float DESIGN_HEIGHT = 1024;
} // namespace

RateUsView* RateUsView::create() { return engine::createAutoreleased<RateUsView>(); }

engine::Node* RateUsView::button() { return getUINode() ? getUINode()->getChildByName(BUTTON) : nullptr; }

void RateUsView::onRun() {
    engine::Node* layout = ReaderManager::getActionNodeFromStudio(
        LAYOUT, ALIGNTYPE::ALIGN_RIGHT_BOTTOM, SCALETYPE::SCALE_SMALL, true, ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    auto* picture = dynamic_cast<engine::Sprite*>(button());
    // With no sprite under that name there is no picture to swap, and the layout stays as loaded.
    if (!picture) return;
    // Other languages keep the layout's own picture, which has no words.
    const LANGUAGE_TYPE language = LanguageManager::getInstance()->getCurrentLanguage();
    if (language == LANGUAGE_TYPE::LANGUAGE_CHINESE) picture->setTexture(CHINESE_PICTURE);
    if (language == LANGUAGE_TYPE::LANGUAGE_ENGLISH) picture->setTexture(ENGLISH_PICTURE);
}

bool RateUsView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* common = button();
    // A touch beside the button is not claimed, unlike in the modal popups.
    if (!common || !getIsClickNode(common, touch->getLocation())) return false;
    setClickNode(common);
    return true;
}

void RateUsView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* pressed = getClickNode();
    setClickNode(nullptr);
    // A finger that slides off before it lifts changed its mind, as on every other button.
    if (!pressed || !getIsClickNode(pressed, touch->getLocation())) return;
    // The callback captures nothing of the view, so it does not need the view to exist when the
    // gate is answered.
    ParentalGate::ask(this, [] {
        SDKManager::getInstance()->onCommon();
        KQRateUsManager::onClickRateUsHttp();
    });
}

} // namespace partysalon
