/*
 * Bends the progress of an inner action: update() sends t through the curve in ease() and hands
 * the result on, while start and stop are forwarded so that both follow the same target. The ease
 * holds a reference to the inner action for its whole life. Reversing wraps the reversed inner
 * action in the mirrored curve, so in and out swap places. The back curves leave 0..1 on the way,
 * so an inner action has to cope with progress outside that range.
 */
#include "engine/actions/ActionEase.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace engine {
namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Reversing an ease reverses the action inside; nullptr when that cannot be reversed.
ActionInterval* reversedInner(const ActionEase& ease) {
    // A null result passes on through create(), which then returns nullptr as well.
    return dynamic_cast<ActionInterval*>(ease.getInnerAction()->reverse());
}

} // namespace

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), _inner(inner) {
    _inner->retain();
}

ActionEase::~ActionEase() { _inner->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // An ease that has no target leaves the inner action alone; the test has to come before the
    // base stop().
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!_target) return;
    // The ends are pinned so that float rounding in a curve cannot miss the end state.
    if (t == 0.0f) {
        _inner->update(0);
    } else if (t == 1.0f) {
        _inner->update(1);
    } else {
        _inner->update(ease(t));
    }
}

// EaseIn, EaseOut, EaseInOut ------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseIn(action, rate)) : nullptr;
}

// At rate 2, halfway through the time gives 0.25 of the way.
float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }

ActionEase* EaseIn::reverse() const { return EaseOut::create(reversedInner(*this), _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseOut(action, rate)) : nullptr;
}

// At rate 2, halfway through the time gives 0.75 of the way.
float EaseOut::ease(float t) const { return 1 - std::pow(1 - t, _rate); }

EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }

ActionEase* EaseOut::reverse() const { return EaseIn::create(reversedInner(*this), _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseInOut(action, rate)) : nullptr;
}

float EaseInOut::ease(float t) const {
    if (t < 0.5f) return 0.5f * std::pow(2 * t, _rate);
    return 1 - 0.5f * std::pow(2 - 2 * t, _rate);
}

EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }

// The curve is symmetric about its middle, so it is its own mirror.
ActionEase* EaseInOut::reverse() const { return EaseInOut::create(reversedInner(*this), _rate); }

// EaseBackIn, EaseBackOut ---------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackIn(action)) : nullptr;
}

float EaseBackIn::ease(float t) const { return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT); }

EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }

ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(reversedInner(*this)); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackOut(action)) : nullptr;
}

// EaseBackIn turned about the middle: t = 0.5 gives about 1.088 here and −0.088 there.
float EaseBackOut::ease(float t) const {
    const float u = t - 1;
    return u * u * ((BACK_OVERSHOOT + 1) * u + BACK_OVERSHOOT) + 1;
}

EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }

ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(reversedInner(*this)); }

// EaseExponentialOut --------------------------------------------------------------------------

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseExponentialOut(action)) : nullptr;
}

// The power alone would reach only 1 − 1/1024 at t = 1.
float EaseExponentialOut::ease(float t) const { return t >= 1.0f ? 1.0f : 1 - std::pow(2.0f, -10 * t); }

EaseExponentialOut* EaseExponentialOut::clone() const { return create(_inner->clone()); }

ActionEase* EaseExponentialOut::reverse() const { return nullptr; }

} // namespace engine
