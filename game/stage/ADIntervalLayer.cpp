/*
 * Adds up frame times and compares the sum with MIN_INTERVAL to tell whether another ad may be
 * shown. The count moves only while update is being called, and reset_interval sets it back to
 * zero.
 */
#include "game/stage/ADIntervalLayer.h"

#include "engine/base/SingletonLife.h"

namespace partysalon {

namespace {
ADIntervalLayer* instance = nullptr;
} // namespace

ADIntervalLayer* ADIntervalLayer::getInstance() {
    if (!instance) {
        engine::singletonMade("ADIntervalLayer");
        instance = create();
        // create() returns an autoreleased layer; this reference keeps it alive until
        // destroyInstance.
        instance->retain();
        instance->scheduleUpdate();
    }
    return instance;
}

void ADIntervalLayer::destroyInstance() {
    if (!instance) return;
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

ADIntervalLayer* ADIntervalLayer::create() { return engine::createAutoreleased<ADIntervalLayer>(); }

void ADIntervalLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void ADIntervalLayer::update(float dt) { _interval += dt; }

void ADIntervalLayer::reset_interval() { _interval = 0; }

// Strictly greater: the starting 30.0 is refused, and one frame of 0.016 makes it 30.016, which
// passes.
bool ADIntervalLayer::getCanShowAD() { return _interval > MIN_INTERVAL; }

} // namespace partysalon
