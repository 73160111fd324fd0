/*
 * Gives each popup listener a fixed priority one below the last, so the newest popup is asked
 * first. The counter lives in one instance, made on first use.
 */
#include "game/framework/SUIManager.h"

#include "engine/base/SingletonLife.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace partysalon {

namespace {
SUIManager* instance = nullptr;
} // namespace

SUIManager* SUIManager::getInstance() {
    if (!instance) {
        engine::singletonMade("SUIManager");
        instance = new SUIManager();
    }
    return instance;
}

void SUIManager::destroyInstance() {
    delete instance;
    // Cleared so that a later getInstance makes a fresh instance, counting from 0.
    instance = nullptr;
}

int SUIManager::getSUIView_index() { return SUIView_index; }

void SUIManager::setSUIView_index(int index) { SUIView_index = index; }

void SUIManager::registerPopupListener(engine::TouchListener* listener, int firstPriority) {
    // With a first priority of -3, counts 0, 1 and 2 give -3, -4 and -5.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener, firstPriority - getSUIView_index());
    setSUIView_index(getSUIView_index() + 1);
}

void SUIManager::unregisterPopupListener(engine::TouchListener* listener) {
    // The counter is not lowered.
    if (listener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

} // namespace partysalon
