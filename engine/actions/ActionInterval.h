// An action that runs over a duration. Each step adds the frame time and updates with the
// progress elapsed / duration; the step that reaches the end updates with exactly 1, so the
// target ends exactly at its end state.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // Frame times add up to a duration only approximately (30 × 1/60 s); within this many
    // seconds of its end an action counts as done.
    static constexpr float TIME_EPSILON = 1e-4f;

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;

    ActionInterval* clone() const override = 0;

    // Seconds run since the start.
    float getElapsed() const { return float(_elapsed); }

protected:
    explicit ActionInterval(float duration);

    // Whether the action was stopped, or restarted, since `run` was read from _runs: a
    // container stops stepping its parts as soon as a call-back has done either.
    bool interrupted(unsigned run) const { return !_target || run != _runs; }

    // Counts starts, for interrupted().
    unsigned _runs = 0;

private:
    double _elapsed = 0;
};

} // namespace engine
