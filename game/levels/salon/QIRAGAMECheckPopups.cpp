// The two verdict popups of the outfit check share their start-up and press feedback.
#include "game/levels/salon/QIRAGAMECheckDefaultView.h"
#include "game/effects/NodeSteps.h"
#include "game/levels/salon/QIRAGAMECheckSuccessView.h"

#include "game/stage/ButtonBar.h"
#include "game/stage/SceneFlow.h"
#include "game/stage/SoundManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GameHelper.h"
#include "game/effects/ParManager.h"
#include "game/framework/ReaderManager.h"
#include "game/framework/ScreenScale.h"
#include "game/levels/salon/QIRAGAMECheckView.h"
#include "game/services/LanguageManager.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/ui/Text.h"

namespace partysalon {

using engine::Node;

namespace {

constexpr float BUTTONS_AFTER = 0.5f;
constexpr float SECOND_BUTTON_AFTER = 0.2f;
constexpr float BUTTON_POP_SCALE = 0.75f;
constexpr float LEAVE_AFTER = 0.5f;
constexpr float PULSE_SECONDS = 0.5f;
constexpr float PULSE_HIGH = 1.1f;
constexpr float PULSE_LOW = 0.9f;

using nodesteps::after;
using nodesteps::find;

// Leaves the layout's own text in place when the node is missing or is not a Text.
void showText(Node* layout, const char* name, const char* id) {
    if (auto* text = dynamic_cast<engine::Text*>(find(layout, name)))
        text->setString(LanguageManager::getInstance()->getInfo(id));
}

// The common start of both popups. The layout must be stored with setUINode because the touch
// handlers look their buttons up through getUINode(). The Next button turns grey here; the map
// button and the success popup's start button turn it white again, the makeup button does not.
Node* loadPopup(BaseView* popup, const char* file, const char* sound) {
    popup->addGrayLayer();
    SoundManager::getInstance()->playEffect(sound);
    ButtonBar::get()->setNextGrey();
    Node* layout = ReaderManager::getNodeFromStudio(file, ALIGNTYPE::ALIGN_CENTER, SCALETYPE::SCALE_SMALL);
    popup->setUINode(layout);
    popup->addChild(layout);
    return layout;
}

// Takes null, so a layout that lacks one of the buttons still shows the other.
void popIn(Node* button) {
    if (!button) return;
    button->setVisible(true);
    SoundManager::getInstance()->playClickToolDouDou();
    EffectManager::playBySmallToBig(button, BUTTON_POP_SCALE, BUTTON_POP_SCALE);
}

// Expects a real button: both callers have tested theirs before they get here.
void press(Node* button) {
    EffectManager::playToFlatToInit(button, 1, 1);
    ParManager::addWanChengXiaoParticle(button, true);
}

} // namespace

QIRAGAMECheckDefaultView* QIRAGAMECheckDefaultView::create() {
    return engine::createAutoreleased<QIRAGAMECheckDefaultView>();
}

void QIRAGAMECheckDefaultView::onRun() {
    Node* layout = loadPopup(this, LAYOUT, SOUND);
    showText(layout, "text", TEXT_ID);
    Node* makeup = find(layout, MAKEUP_BUTTON);
    Node* map = find(layout, MAP_BUTTON);
    if (makeup) makeup->setVisible(false);
    if (map) map->setVisible(false);
    // Until this runs, touches are swallowed without effect. The first button comes at 0.5 seconds
    // and the second at 0.7, since the inner wait starts only when the outer one ends.
    after(this, BUTTONS_AFTER, [this, makeup, map] {
        touchEnabled = true;
        popIn(makeup);
        after(this, SECOND_BUTTON_AFTER, [map] { popIn(map); });
    });
}

bool QIRAGAMECheckDefaultView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled) return true;
    const engine::Vec2 p = touch->getLocation();
    Node* makeup = find(getUINode(), MAKEUP_BUTTON);
    Node* map = find(getUINode(), MAP_BUTTON);
    // The buttons are tested in turn and at most one is acted on; a tap beside both is still
    // claimed by the return below.
    if (makeup && getIsClickNode(makeup, p)) {
        leave(makeup, int(CURRENTSCENE::SCENE_HUAZHUANG));
    } else if (map && getIsClickNode(map, p)) {
        ButtonBar::get()->setNextWhite();
        leave(map, int(CURRENTSCENE::SCENE_MAP));
    }
    return true;
}

// Touches are shut off at once, not when the scene changes, so a second tap during the half second
// of press feedback cannot ask for another scene.
void QIRAGAMECheckDefaultView::leave(Node* button, int scene) {
    press(button);
    touchEnabled = false;
    after(this, LEAVE_AFTER, [scene] { SceneFlow::changeScene(CURRENTSCENE(scene), true); });
}

QIRAGAMECheckSuccessView* QIRAGAMECheckSuccessView::create() {
    return engine::createAutoreleased<QIRAGAMECheckSuccessView>();
}

void QIRAGAMECheckSuccessView::onRun() {
    Node* layout = loadPopup(this, LAYOUT, SOUND);
    showText(layout, "text", TEXT_ID);
    showText(layout, "text2", SECOND_TEXT_ID);
    Node* start = find(layout, START_BUTTON);
    if (!start) return;
    start->setVisible(false);
    after(this, BUTTONS_AFTER, [this, start] {
        touchEnabled = true;
        start->setVisible(true);
        SoundManager::getInstance()->playClickToolDouDou();
        // From scale 0 the first step of the pulse grows the button to 1.1, so the pulse serves as
        // the pop-in too; after that it swings between 0.9 and 1.1.
        start->setScale(0);
        start->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(PULSE_SECONDS, PULSE_HIGH), engine::ScaleTo::create(PULSE_SECONDS, PULSE_LOW)})));
    });
}

bool QIRAGAMECheckSuccessView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    Node* start = find(getUINode(), START_BUTTON);
    if (!touchEnabled || !start || !getIsClickNode(start, touch->getLocation())) return true;
    // The endless pulse has to stop before the press animation, or both would set the scale. It
    // may stop at any size on its way, hence the return to 1.
    start->stopAllActions();
    start->setScale(1.0f);
    press(start);
    touchEnabled = false;
    ButtonBar::get()->setNextWhite();
    // The parent is looked up after the wait, and nothing happens if it is not the check screen.
    // The last callback holds the screen and not the popup, as it runs once the popup is being
    // removed.
    after(this, LEAVE_AFTER, [this] {
        auto* screen = dynamic_cast<QIRAGAMECheckView*>(getParent());
        if (!screen) return;
        screen->removeSUINode(this, ADD_UI_TYPE::ADD_UI_POP,
                              [screen] { screen->callback(QIRAGAMECheckView::SUCCESS_MESSAGE); });
    });
    return true;
}

} // namespace partysalon
