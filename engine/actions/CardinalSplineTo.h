// Moves the target along a cardinal spline through control points in its parent's space.
// The first point is where the path starts and the last is where it ends; each stretch
// between two points takes the same share of the time. Tension 0 is the round Catmull-Rom
// curve, 1 gives straight lines.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/math/Vec2.h"

#include <vector>

namespace engine {

class CardinalSplineTo : public ActionInterval {
public:
    // With no points the target stays where it is.
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);

    void update(float t) override;

    const std::vector<Vec2>& getPoints() const { return _points; }
    // The point of the path at progress t (0..1).
    Vec2 pointAt(float t) const;

    CardinalSplineTo* clone() const override;
    // The same path run from its last point to its first.
    CardinalSplineTo* reverse() const override;

private:
    CardinalSplineTo(float duration, std::vector<Vec2> points, float tension)
        : ActionInterval(duration), _points(std::move(points)), _tension(tension) {}

    std::vector<Vec2> _points;
    float _tension;
};

} // namespace engine
