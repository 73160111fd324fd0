// Overshoots the end a little (overshoot 1.70158) and settles back: a pop.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBackOut : public ActionEase {
public:
    // nullptr when action is null.
    static EaseBackOut* create(ActionInterval* action);

    float ease(float t) const override;

    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBackOut(ActionInterval* action) : ActionEase(action) {}
};

} // namespace engine
