// Moves the target by an offset in a number of parabolic hops of a given height; the hops
// are measured up from the straight line between start and end.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/math/Vec2.h"

namespace engine {

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, unsigned jumps)
        : ActionInterval(duration), _delta(delta), _height(height), _jumps(jumps) {}

    Vec2 _start;
    Vec2 _delta;
    float _height;
    unsigned _jumps;
};

} // namespace engine
