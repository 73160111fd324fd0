/*
 * Gives actions instant, do-nothing defaults; stopping keeps the original target, by which the
 * action manager looks actions up.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

bool Action::isDone() const { return true; }

void Action::step(float) {}

void Action::update(float) {}

Action* Action::reverse() const { return nullptr; }

} // namespace engine
