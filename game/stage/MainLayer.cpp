/*
 * Keeps a pointer to the current screen view and routes the back key. A released back key is first
 * offered to the installed taker, and only if that declines is the exit popup made and added to
 * the running scene. Both hooks are plain functions that may be unset, in which case their step is
 * skipped.
 */
#include "game/stage/MainLayer.h"

#include "engine/base/SingletonLife.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace partysalon {

using engine::Director;

namespace {
MainLayer* instance = nullptr;
} // namespace

MainLayer* MainLayer::getInstance() {
    if (!instance) {
        engine::singletonMade("MainLayer");
        instance = create();
        // Lives until the process ends, whether or not a scene holds it yet.
        instance->retain();
    }
    return instance;
}

void MainLayer::destroyInstance() {
    if (!instance) return;
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

MainLayer* MainLayer::create() { return engine::createAutoreleased<MainLayer>(); }

void MainLayer::onEnter() {
    // Entering again with a listener still registered keeps it; a second one would handle each
    // back press twice. One that has lost its registration is replaced.
    if (!_keyListener || !_keyListener->isRegistered()) {
        _keyListener = engine::KeyboardListener::create();
        _keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
            if (key == engine::KeyCode::BACK) onBackReleased();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener.get(), this);
    }
    Layer::onEnter();
}

namespace {
engine::Node* (*createExitPopup)() = nullptr;
bool (*backKeyTaker)() = nullptr;
} // namespace

void MainLayer::setExitPopup(engine::Node* (*create)()) { createExitPopup = create; }
void MainLayer::setBackKeyTaker(bool (*take)()) { backKeyTaker = take; }

void MainLayer::onBackReleased() {
    // Asked before anything else, so a press it takes never reaches the popup.
    if (backKeyTaker && backKeyTaker()) return;
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    // A second press while the popup is open must not stack another one.
    if (!scene || !createExitPopup || scene->getChildByName(EXIT_POPUP_NAME)) return;
    engine::Node* popup = createExitPopup();
    // The name is what the check above finds on the next press.
    popup->setName(EXIT_POPUP_NAME);
    scene->addChild(popup);
}

void MainLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // UINode is a plain pointer that owns nothing, so it is dropped before the children can be
    // freed and leave it dangling.
    UINode = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void MainLayer::addUINode(engine::Node* node) {
    // Null changes nothing: the view remembered so far stays.
    if (!node) return;
    addChild(node);
    UINode = node;
}

engine::Node* MainLayer::getUINode() { return UINode; }

// Only changes what is remembered; no child is added or removed.
void MainLayer::setUINode(engine::Node* node) { UINode = node; }

} // namespace partysalon
