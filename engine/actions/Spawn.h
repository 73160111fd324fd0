// Runs its actions together; it lasts as long as the longest. A shorter action ends at its
// own end state and then rests; the longest follow the spawn's progress, eased or not.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null actions are left out.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Spawn* clone() const override;
    // Each action reversed, the shorter ones delayed so that all end together; nullptr when
    // one cannot be reversed.
    Spawn* reverse() const override;

private:
    explicit Spawn(std::vector<FiniteTimeAction*> actions);

    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
    bool _running = false;
};

} // namespace engine
