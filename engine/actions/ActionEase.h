// The base of eases: wraps an interval action and bends its progress through a curve. Every
// curve starts at 0 and ends at exactly 1; in between it may leave 0..1 (back eases).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return _inner; }
    // The curve itself, for t in 0..1.
    virtual float ease(float t) const = 0;

    ActionEase* clone() const override = 0;

protected:
    explicit ActionEase(ActionInterval* inner);

    ActionInterval* _inner;
};

} // namespace engine
