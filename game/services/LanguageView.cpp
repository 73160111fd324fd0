/*
 * Turns a tap on a tagged button into a language change followed by a rebuilt home screen.
 * onTouchBegan remembers the pressed node, and onTouchEnded acts only if the finger lifts on that
 * same node. Closing removes the picker at once, while a choice leaves it in place with its
 * touches switched off.
 */
#include "game/services/LanguageView.h"

#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"

#include "engine/events/Touch.h"

namespace partysalon {

namespace {

const char* const LAYOUT = "language/language.csb";
const char* const CLOSE_NAME = "close";
// One button per language among the layout root's children, tagged with its language.
const char* const LANGUAGE_NAME = "language";

} // namespace

LanguageView* LanguageView::create() { return engine::createAutoreleased<LanguageView>(); }

void LanguageView::onRun() {
    addGrayLayer();
    engine::Node* layout = ReaderManager::getNodeFromStudio(LAYOUT, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    setUINode(layout);
    addChild(layout);
}

// Null when the point is on no language button, which makes the touch do nothing.
engine::Node* LanguageView::languageNodeAt(const engine::Vec2& point) {
    for (engine::Node* child : getUINode()->getChildren())
        if (child->getName() == LANGUAGE_NAME && getIsClickNode(child, point)) return child;
    return nullptr;
}

bool LanguageView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    // After a choice touches are still claimed, but nothing is pressed.
    if (!_touchEnabled) return true;
    engine::Node* close = getUINode()->getChildByName(CLOSE_NAME);
    if (getIsClickNode(close, touch->getLocation()))
        setClickNode(close);
    else
        setClickNode(languageNodeAt(touch->getLocation()));
    // The picker covers the screen: nothing beneath may answer while it is open.
    return true;
}

void LanguageView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* picked = getClickNode();
    // The flag is tested again here because a finger may have gone down before the choice was
    // made.
    if (!_touchEnabled || !picked || !getIsClickNode(picked, touch->getLocation())) return;
    if (picked->getName() == CLOSE_NAME)
        removeFromParent();
    else
        choose(LANGUAGE_TYPE(picked->getTag()));
}

void LanguageView::choose(LANGUAGE_TYPE language) {
    _touchEnabled = false;
    SoundManager::getInstance()->playClickToolDouDou();
    // Before the scene change, so that the new home screen is built with the new texts. Picking
    // the current language again also reloads and rebuilds.
    LanguageManager::getInstance()->setCurrentLanguage(language);
    SceneFlow::changeScene(CURRENTSCENE::SCENE_HOME, true);
    LanguageManager::getInstance()->setIsXiuGai(true);
}

} // namespace partysalon
