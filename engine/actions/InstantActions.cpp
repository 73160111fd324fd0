/*
 * Runs actions that do their work in one go: whatever step() or update() is given, the first call
 * after a start leads to perform(), and later ones do nothing. Starting again clears the flag, so
 * the same action can fire once in each round of a repeat.
 */
#include "engine/actions/ActionInstant.h"
#include "engine/actions/CallBack.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) { update(1); }

void ActionInstant::update(float) {
    if (_done || !_target) return;
    // Set before perform(), so that a call-back which leads back into update() does not fire
    // twice.
    _done = true;
    perform();
}

// CallBack ------------------------------------------------------------------------------------

CallBack* CallBack::create(std::function<void()> function) {
    auto* action = new CallBack(std::move(function));
    action->autorelease();
    return action;
}

CallBack* CallBack::clone() const { return create(_function); }

// A call-back has no opposite, so the reverse calls the same function again.
CallBack* CallBack::reverse() const { return clone(); }

void CallBack::perform() {
    // Calling an empty std::function would throw.
    if (!_function) return;
    // The function may stop this action and so drop the last reference to it mid-call.
    RefPtr<CallBack> hold(this);
    _function();
}

// Show, Hide ----------------------------------------------------------------------------------

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

Show* Show::clone() const { return create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::perform() { _target->setVisible(true); }

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

Hide* Hide::clone() const { return create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::perform() { _target->setVisible(false); }

// RemoveSelf ----------------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

RemoveSelf* RemoveSelf::clone() const { return create(); }

// The clean-up can stop this very action, so nothing after this call relies on the target.
void RemoveSelf::perform() { _target->removeFromParentAndCleanup(true); }

} // namespace engine
