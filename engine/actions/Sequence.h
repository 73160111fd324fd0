// Runs its steps one after another. Time left over when a step ends goes to the next step in
// the same frame, so instant and zero-length steps that follow each other all run in one
// frame, in order. A step starts when it is reached and reads the target's state then.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null steps are left out.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Sequence* clone() const override;
    // The reversed steps in reverse order; nullptr when a step cannot be reversed.
    Sequence* reverse() const override;

private:
    explicit Sequence(std::vector<FiniteTimeAction*> steps);

    std::vector<FiniteTimeAction*> _steps;
    std::vector<float> _starts;
    size_t _current = 0;
    bool _currentRunning = false;
};

} // namespace engine
