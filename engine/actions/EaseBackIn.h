// Pulls back a little before it goes (overshoot 1.70158), as if winding up.
#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseBackIn : public ActionEase {
public:
    // nullptr when action is null.
    static EaseBackIn* create(ActionInterval* action);

    float ease(float t) const override;

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBackIn(ActionInterval* action) : ActionEase(action) {}
};

} // namespace engine
