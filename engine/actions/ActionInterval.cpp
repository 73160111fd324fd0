#include "engine/actions/ActionInterval.h"
#include "engine/actions/Delay.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(float duration) { _duration = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    ++_runs;
}

bool ActionInterval::isDone() const { return _elapsed + TIME_EPSILON >= _duration; }

void ActionInterval::step(float dt) {
    // Kept in double so that long actions do not drift from the sum of their frames.
    _elapsed += dt;
    float t = 1;
    if (!isDone()) t = std::clamp(float(_elapsed / _duration), 0.0f, 1.0f);
    update(t);
}

Delay* Delay::create(float duration) {
    auto* action = new Delay(duration);
    action->autorelease();
    return action;
}

Delay* Delay::clone() const { return create(_duration); }

Delay* Delay::reverse() const { return clone(); }

} // namespace engine
