// Starts slowly and speeds up: t to the power of the rate.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseIn : public ActionEase {
public:
    // nullptr when action is null.
    static EaseIn* create(ActionInterval* action, float rate);

    float ease(float t) const override;
    float getRate() const { return _rate; }

    EaseIn* clone() const override;
    ActionEase* reverse() const override;

private:
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), _rate(rate) {}

    float _rate;
};

} // namespace engine
