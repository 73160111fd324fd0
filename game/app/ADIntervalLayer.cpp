/*
 * Adds up frame time and permits an ad once the total since the last reset passes MIN_INTERVAL.
 */
#include "game/app/ADIntervalLayer.h"

ADIntervalLayer* ADIntervalLayer::getInstance() {
    static ADIntervalLayer* instance = [] {
        ADIntervalLayer* layer = create();
        // The static pointer owns this reference; without it the autoreleased layer would be freed
        // and leave the pointer dangling.
        layer->retain();
        layer->scheduleUpdate();
        return layer;
    }();
    return instance;
}

ADIntervalLayer* ADIntervalLayer::create() { return engine::createAutoreleased<ADIntervalLayer>(); }

void ADIntervalLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void ADIntervalLayer::update(float dt) { _interval += dt; }

void ADIntervalLayer::reset_interval() { _interval = 0; }

// Asking doesn't restart the count; only reset_interval does.
bool ADIntervalLayer::getCanShowAD() { return _interval > MIN_INTERVAL; }
