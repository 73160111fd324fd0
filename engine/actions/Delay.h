// Waits: does nothing for its duration. Mostly a step of a sequence.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Delay : public ActionInterval {
public:
    static Delay* create(float duration);

    Delay* clone() const override;
    Delay* reverse() const override;

private:
    explicit Delay(float duration) : ActionInterval(duration) {}
};

} // namespace engine
