// Multiplies the target's scale, uniformly or per axis, by the time the action ends.
#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

    ScaleBy* clone() const override;
    // Divides by the factors; nullptr for a factor of 0.
    ScaleBy* reverse() const override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ScaleTo(duration, factorX, factorY), _factorX(factorX), _factorY(factorY) {}

    float _factorX;
    float _factorY;
};

} // namespace engine
