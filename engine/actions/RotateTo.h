// Turns the target to an angle in degrees, clockwise, the shorter way round: from 350° to
// 10° it turns 20° forward. A half turn goes clockwise, so 0° → 180° → 360° spins on.
// It ends at exactly the given angle (360 stays 360).
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    RotateTo* clone() const override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), _end(degrees) {}

    float _end;
    float _startX = 0;
    float _startY = 0;
    float _turnX = 0;
    float _turnY = 0;
};

} // namespace engine
