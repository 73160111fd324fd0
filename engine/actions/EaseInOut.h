// Slow at both ends: EaseIn's curve over the first half, EaseOut's over the second.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseInOut : public ActionEase {
public:
    // nullptr when action is null.
    static EaseInOut* create(ActionInterval* action, float rate);

    float ease(float t) const override;
    float getRate() const { return _rate; }

    EaseInOut* clone() const override;
    ActionEase* reverse() const override;

private:
    EaseInOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

    float _rate;
};

} // namespace engine
