// Sequence, Spawn, Repeat and RepeatForever: actions made of other actions. Any part may run
// a call-back that stops or restarts the whole; every part's update is followed by a check,
// and a stopped composite touches nothing further.
#include "engine/actions/Delay.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {
namespace {

// Works on its own copy, so the caller's list stays as it was. The constructors dereference every
// entry, so the nulls have to go before them.
std::vector<FiniteTimeAction*> withoutNulls(std::vector<FiniteTimeAction*> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return actions;
}

// Clones are made through the base class; a part that is not finite cannot be part of a
// finite composite and is left out.
FiniteTimeAction* finiteOrNull(Action* action) { return dynamic_cast<FiniteTimeAction*>(action); }

} // namespace

// Sequence ------------------------------------------------------------------------------------

Sequence::Sequence(std::vector<FiniteTimeAction*> steps) : ActionInterval(0), _steps(std::move(steps)) {
    // Each start is the sum of the durations before it: steps of 1, 2 and 0.5 seconds give starts
    // 0, 1 and 3 and a total of 3.5.
    float start = 0;
    for (FiniteTimeAction* step : _steps) {
        step->retain();
        _starts.push_back(start);
        start += step->getDuration();
    }
    _duration = start;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* step : _steps) step->release();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return create(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    auto* action = new Sequence(withoutNulls(steps));
    action->autorelease();
    return action;
}

void Sequence::startWithTarget(Node* target) {
    if (_target && _currentRunning) _steps[_current]->stop();
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentRunning = !_steps.empty();
    // The first step starts with the sequence, as it would on its own.
    if (_currentRunning) _steps[0]->startWithTarget(target);
}

void Sequence::stop() {
    if (_target && _currentRunning) {
        // Lowered before the step's stop(), so that a call-back in there which stops the sequence
        // again does not stop the step twice. The other steps need no stop: earlier ones had
        // theirs in update(), later ones have not started.
        _currentRunning = false;
        _steps[_current]->stop();
    }
    ActionInterval::stop();
}

// Goes through as many steps as the time covers, so a long frame skips none: each still gets its
// start, update(1) and stop in order. With steps of 1, 2 and 1 seconds, t = 0.5 is time 2; the
// first step ends and the second gets (2 − 1) / 2 = 0.5.
void Sequence::update(float t) {
    if (!_target) return;
    const unsigned run = _runs;
    const float time = t * _duration;
    while (_current < _steps.size()) {
        FiniteTimeAction* step = _steps[_current];
        if (!_currentRunning) {
            // Raised before the start, so that a stop() from inside it reaches this step too.
            _currentRunning = true;
            step->startWithTarget(_target);
            if (interrupted(run)) return;
        }
        const float start = _starts[_current];
        const float duration = step->getDuration();
        // The last step ends only with the sequence, so that an overshooting ease carries
        // into it instead of being cut off.
        const bool last = _current + 1 == _steps.size();
        // With a last step of 1 second that starts at 3 of 4, t = 1.1 is time 4.4 and the step
        // gets 1.4.
        const bool reached = last ? t == 1.0f : time + TIME_EPSILON >= start + duration;
        if (!reached) {
            // A last step of zero length has no progress to divide by and waits for its update(1).
            if (duration > 0) step->update((time - start) / duration);
            return;
        }
        step->update(1);
        if (interrupted(run)) return;
        _currentRunning = false;
        step->stop();
        if (interrupted(run)) return;
        // After the last step _current equals the number of steps and none is running, so later
        // calls of update() and stop() touch no step.
        ++_current;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> steps;
    for (FiniteTimeAction* step : _steps) steps.push_back(finiteOrNull(step->clone()));
    return create(steps);
}

// Both the order and each step are turned round. One step without a reverse makes the whole
// nullptr, where clone() leaves a null out.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> steps;
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        FiniteTimeAction* reversed = finiteOrNull((*it)->reverse());
        if (!reversed) return nullptr;
        steps.push_back(reversed);
    }
    return create(steps);
}

// Spawn ---------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<FiniteTimeAction*> actions) : ActionInterval(0), _actions(std::move(actions)) {
    for (FiniteTimeAction* action : _actions) {
        action->retain();
        _duration = std::max(_duration, action->getDuration());
    }
    _finished.assign(_actions.size(), false);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : _actions) action->release();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Spawn(withoutNulls(actions));
    action->autorelease();
    return action;
}

void Spawn::startWithTarget(Node* target) {
    if (_target && _running) stop();
    ActionInterval::startWithTarget(target);
    _running = true;
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop() {
    if (_target && _running) {
        _running = false;
        for (size_t i = 0; i < _actions.size(); ++i) {
            if (_finished[i]) continue;
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

// With parts of 1 and 4 seconds, t = 0.5 is time 2: the short one gets update(1) and its stop, and
// is skipped from then on; the long one gets 0.5.
void Spawn::update(float t) {
    if (!_target) return;
    const unsigned run = _runs;
    const float time = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i];
        const float duration = action->getDuration();
        // A part as long as the spawn takes t unscaled, overshoot included, and is not marked
        // finished here; stop() ends it.
        if (duration + TIME_EPSILON >= _duration) {
            action->update(t);
        } else if (time + TIME_EPSILON >= duration) {
            _finished[i] = true;
            action->update(1);
            if (interrupted(run)) return;
            action->stop();
        } else {
            action->update(time / duration);
        }
        if (interrupted(run)) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action : _actions) actions.push_back(finiteOrNull(action->clone()));
    return create(actions);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* reversed = finiteOrNull(action->reverse());
        if (!reversed) return nullptr;
        // A part that ended early has to start late when played backwards. With parts of 1 and 3
        // seconds the short one first waits 2, and both then end at 3.
        const float lead = _duration - action->getDuration();
        if (lead > TIME_EPSILON) reversed = Sequence::create({Delay::create(lead), reversed});
        actions.push_back(reversed);
    }
    return create(actions);
}

// Repeat --------------------------------------------------------------------------------------

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * float(times)), _inner(action), _times(times) {
    _inner->retain();
}

Repeat::~Repeat() { _inner->release(); }

// The null check comes before the constructor, which reads the duration; clone() and reverse()
// rely on it to turn a missing inner action into nullptr.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    if (_target && _innerRunning) _inner->stop();
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = _times > 0;
    if (_innerRunning) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_target && _innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

// Three rounds of 2 seconds at t = 0.5: time is 3, so the first round ends and the second gets (3
// − 2) / 2 = 0.5.
void Repeat::update(float t) {
    if (!_target) return;
    const unsigned run = _runs;
    const float round = _inner->getDuration();
    const float time = t * _duration;
    while (_innerRunning) {
        // Multiplied out, not summed up, so rounding errors do not pile up over many rounds.
        const float start = round * float(_completed);
        // As in a sequence, the last round ends only with the repeat.
        const bool last = _completed + 1 == _times;
        const bool reached = last ? t == 1.0f : time + TIME_EPSILON >= start + round;
        if (!reached) {
            if (round > 0) _inner->update((time - start) / round);
            return;
        }
        _inner->update(1);
        if (interrupted(run)) return;
        _innerRunning = false;
        _inner->stop();
        if (interrupted(run)) return;
        // After the last round the flag stays down, which ends the loop and keeps stop() away from
        // the inner action.
        if (++_completed < _times) {
            _innerRunning = true;
            _inner->startWithTarget(_target);
            if (interrupted(run)) return;
        }
    }
}

Repeat* Repeat::clone() const { return create(finiteOrNull(_inner->clone()), _times); }

Repeat* Repeat::reverse() const { return create(finiteOrNull(_inner->reverse()), _times); }

// RepeatForever -------------------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteTimeAction* action) : _inner(action) { _inner->retain(); }

RepeatForever::~RepeatForever() { _inner->release(); }

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    if (_target && _innerRunning) _inner->stop();
    Action::startWithTarget(target);
    // The start goes to Action and not to ActionInterval, so the run is counted here; step() hands
    // the count to interrupted() to notice a restart.
    ++_runs;
    _time = 0;
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target && _innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    Action::stop();
}

// Takes seconds, not progress. With rounds of 0.5 seconds, 0.4 already spent and dt = 0.7, two
// rounds end and the third gets 0.1 / 0.5 = 0.2.
void RepeatForever::step(float dt) {
    if (!_target) return;
    const unsigned run = _runs;
    const float round = _inner->getDuration();
    // A round that ends almost at once would otherwise run without end within one frame.
    const bool instant = round <= ActionInterval::TIME_EPSILON;
    _time += dt;
    while (instant || _time + ActionInterval::TIME_EPSILON >= round) {
        _inner->update(1);
        if (interrupted(run)) return;
        _innerRunning = false;
        _inner->stop();
        if (interrupted(run)) return;
        // The rest carries over, so the loop keeps time at any frame rate. The tolerance can end a
        // round a hair early, and the max keeps that from leaving a negative time.
        _time = instant ? 0 : std::max(0.0, _time - round);
        _innerRunning = true;
        _inner->startWithTarget(_target);
        if (interrupted(run) || instant) return;
    }
    _inner->update(float(_time / round));
}

RepeatForever* RepeatForever::clone() const { return create(finiteOrNull(_inner->clone())); }

RepeatForever* RepeatForever::reverse() const { return create(finiteOrNull(_inner->reverse())); }

} // namespace engine
