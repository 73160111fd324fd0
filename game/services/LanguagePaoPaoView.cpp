/*
 * Shows the one bubble whose tag equals the current language and turns a tap on a bubble into a
 * new picker. A touch is claimed in onTouchBegan, which remembers the bubble, and acted on in
 * onTouchEnded. The language is read once, in onRun, so the view has to be made again to show
 * another one.
 */
#include "game/services/LanguagePaoPaoView.h"

#include "game/stage/SoundManager.h"
#include "game/stage/UiLayer.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/services/LanguageManager.h"
#include "game/services/LanguageView.h"

#include "engine/events/Touch.h"

namespace partysalon {

namespace {

const char* const LAYOUT = "language/language_paopao.csb";
// The bubble sits in the home screen's corner band, laid out against a shorter design.
constexpr float DESIGN_HEIGHT = 1024;
// Holds one bubble per language, tagged with its language.
const char* const BUBBLES_NAME = "paopao";

} // namespace

LanguagePaoPaoView* LanguagePaoPaoView::create() { return engine::createAutoreleased<LanguagePaoPaoView>(); }

void LanguagePaoPaoView::onRun() {
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_NONE, SCALETYPE::SCALE_SMALL,
                                                            ScreenScale::DESIGN_WIDTH, DESIGN_HEIGHT);
    setUINode(layout);
    addChild(layout);
    engine::Node* bubbles = layout->getChildByName(BUBBLES_NAME);
    if (!bubbles) return;
    const int current = int(LanguageManager::getInstance()->getCurrentLanguage());
    // A language without a bubble of its own leaves all of them hidden.
    for (engine::Node* bubble : bubbles->getChildren()) bubble->setVisible(bubble->getTag() == current);
}

bool LanguagePaoPaoView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Forget the bubble of an earlier touch.
    setClickNode(nullptr);
    engine::Node* bubbles = getUINode() ? getUINode()->getChildByName(BUBBLES_NAME) : nullptr;
    if (!bubbles) return false;
    for (engine::Node* bubble : bubbles->getChildren()) {
        if (getIsClickNode(bubble, touch->getLocation())) {
            setClickNode(bubble);
            return true;
        }
    }
    // Unlike the picker, the bubble claims no touch that misses it.
    return false;
}

void LanguagePaoPaoView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // The finger must lift on the bubble it pressed; sliding off cancels the tap.
    if (!getClickNode() || !getIsClickNode(getClickNode(), touch->getLocation())) return;
    SoundManager::getInstance()->playClickToolDouDou();
    UiLayer::getInstance()->addChild(LanguageView::create());
}

} // namespace partysalon
