/*
 * Shows one button out of a layout, picked by the current language, and turns a complete tap on it
 * into a request for the policy page. onRun must come first, since it loads the layout that both
 * touch handlers search. The click node carries the press from onTouchBegan to onTouchEnded, and
 * the page itself opens from the callback given to ParentalGate.
 */
#include "game/services/YinSiZhengCeShuPingView.h"

#include "game/stage/SoundManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/LanguageManager.h"
#include "game/services/ParentalGate.h"
#include "game/services/SDKManager.h"

#include "engine/events/Touch.h"

namespace partysalon {

namespace {
constexpr float DESIGN_HEIGHT = 1024;
} // namespace

YinSiZhengCeShuPingView* YinSiZhengCeShuPingView::create() {
    return engine::createAutoreleased<YinSiZhengCeShuPingView>();
}

// Null before onRun has set the UI node, or when the layout has no child of that name; callers
// check for both.
engine::Node* YinSiZhengCeShuPingView::buttons() {
    return getUINode() ? getUINode()->getChildByName(BUTTONS) : nullptr;
}

void YinSiZhengCeShuPingView::onRun() {
    engine::Node* layout = ReaderManager::getNodeFromStudio(
        LAYOUT, ALIGNTYPE::ALIGN_BOTTOM_CENTER, SCALETYPE::SCALE_SMALL, ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    engine::Node* all = buttons();
    if (!all) return;
    const int language = int(LanguageManager::getInstance()->getCurrentLanguage());
    // A button's tag is the number of its language: with language 2 only buttons tagged 2 stay
    // visible, and with no matching tag all are hidden.
    for (engine::Node* button : all->getChildren()) button->setVisible(button->getTag() == language);
}

bool YinSiZhengCeShuPingView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* all = buttons();
    if (!all) return false;
    for (engine::Node* button : all->getChildren()) {
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            return true;
        }
    }
    return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* pressed = getClickNode();
    // Cleared before the release is tested, so a finger lifted off the button leaves no press
    // behind.
    setClickNode(nullptr);
    if (!pressed || !getIsClickNode(pressed, touch->getLocation())) return;
    SoundManager::getInstance()->playClickToolDouDou();
    ParentalGate::ask(this, [] { SDKManager::getInstance()->onYinSiZhengCe(); });
}

} // namespace partysalon
