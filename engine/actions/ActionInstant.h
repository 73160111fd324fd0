// An action that happens at once: its effect runs on the first update after it starts, once
// per start, however often a container updates it afterwards.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void update(float t) override;

    ActionInstant* clone() const override = 0;

protected:
    ActionInstant() = default;
    // The effect itself; runs with a target set.
    virtual void perform() = 0;

private:
    bool _done = false;
};

} // namespace engine
