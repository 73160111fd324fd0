// Runs an action again and again until it is stopped; it is never done. Time left over at
// the end of a round goes to the next round. A round of zero length runs once per frame.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    FiniteTimeAction* getInnerAction() const { return _inner; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

private:
    explicit RepeatForever(FiniteTimeAction* action);

    bool interrupted(unsigned run) const { return !_target || run != _runs; }

    FiniteTimeAction* _inner;
    double _time = 0;
    unsigned _runs = 0;
    bool _innerRunning = false;
};

} // namespace engine
