// Hops the target to a position in its parent's space (see JumpBy).
#pragma once

#include "engine/actions/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);

    void startWithTarget(Node* target) override;

    JumpTo* clone() const override;
    // A jump to a fixed place has no undo.
    JumpBy* reverse() const override { return nullptr; }

private:
    JumpTo(float duration, const Vec2& position, float height, unsigned jumps)
        : JumpBy(duration, Vec2(), height, jumps), _end(position) {}

    Vec2 _end;
};

} // namespace engine
