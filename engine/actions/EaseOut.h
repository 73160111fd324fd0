// Starts fast and slows down: 1 − (1 − t) to the power of the rate, the mirror of EaseIn.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseOut : public ActionEase {
public:
    // nullptr when action is null.
    static EaseOut* create(ActionInterval* action, float rate);

    float ease(float t) const override;
    float getRate() const { return _rate; }

    EaseOut* clone() const override;
    ActionEase* reverse() const override;

private:
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

    float _rate;
};

} // namespace engine
