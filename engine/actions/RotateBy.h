// Turns the target by an angle in degrees (positive: clockwise), any number of turns.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), _turn(degrees) {}

    float _turn;
    float _startX = 0;
    float _startY = 0;
};

} // namespace engine
