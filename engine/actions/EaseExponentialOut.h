// Rushes off and brakes hard: 1 − 2^(−10 t), and exactly 1 at the end.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseExponentialOut : public ActionEase {
public:
    // nullptr when action is null.
    static EaseExponentialOut* create(ActionInterval* action);

    float ease(float t) const override;

    EaseExponentialOut* clone() const override;
    // Its mirror curve is not offered: nullptr.
    ActionEase* reverse() const override;

private:
    explicit EaseExponentialOut(ActionInterval* action) : ActionEase(action) {}
};

} // namespace engine
