/*
 * Puts a touch filter in front of other listeners for as long as the layer is in a running scene.
 * onEnter registers it and onExit takes it away, and in between it looks for the drag marker among
 * the layer's children at each new touch. Whoever adds or removes that child switches the filter,
 * with no flag to keep in step.
 */
#include "game/stage/EffectLayer.h"

#include "engine/base/SingletonLife.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace partysalon {

namespace {
EffectLayer* instance = nullptr;
} // namespace

EffectLayer* EffectLayer::getInstance() {
    if (!instance) {
        engine::singletonMade("EffectLayer");
        instance = create();
        instance->retain();
    }
    return instance;
}

void EffectLayer::destroyInstance() {
    if (!instance) return;
    instance->removeFromParent();
    instance->release();
    instance = nullptr;
}

EffectLayer* EffectLayer::create() { return engine::createAutoreleased<EffectLayer>(); }

void EffectLayer::onEnter() {
    Layer::onEnter();
    _touchListener = engine::TouchListener::create();
    _touchListener->setSwallowTouches(true);
    // True claims the touch, which swallowing then keeps from later listeners; false lets it pass
    // on as usual.
    _touchListener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        return getChildByName(DRAG_MARKER_NAME) != nullptr;
    };
    // A fixed-priority listener is not tied to a node, so onExit has to remove it or its captured
    // `this` would outlive the layer's time on stage.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener.get(),
                                                                                             DRAG_FILTER_PRIORITY);
}

void EffectLayer::onExit() {
    if (_touchListener)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
    _touchListener.reset();
    Layer::onExit();
}

} // namespace partysalon
