// Scales the target to a uniform or per-axis scale.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    // Reads the target's scale when the action starts, which update() then uses as its fixed
    // starting point.
    void startWithTarget(Node* target) override;
    void update(float t) override;

    ScaleTo* clone() const override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}

    float _startX = 1;
    float _startY = 1;
    // ScaleBy overwrites both ends in its startWithTarget(), once the start scale is known; until
    // then they hold its bare factors.
    float _endX;
    float _endY;
};

} // namespace engine
