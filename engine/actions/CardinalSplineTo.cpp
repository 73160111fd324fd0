/*
 * Moves a node along a smooth curve: each update turns progress into a point by picking the
 * stretch it falls in and blending that stretch's two ends with tangents taken from their
 * neighbours.
 */
#include "engine/actions/CardinalSplineTo.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

CardinalSplineTo* CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    auto* action = new CardinalSplineTo(duration, std::move(points), tension);
    action->autorelease();
    return action;
}

Vec2 CardinalSplineTo::pointAt(float t) const {
    const size_t n = _points.size();
    if (n == 0) return {};
    // Progress outside 0..1, as from a back ease, is held at the end points.
    if (n == 1 || t <= 0) return _points.front();
    if (t >= 1) return _points.back();
    const size_t segments = n - 1;
    const float position = t * float(segments);
    // With 4 points and t = 0.5, position is 1.5: stretch 1, half way along. The min keeps i + 1 a
    // valid index if rounding lifts position to the segment count.
    const size_t i = std::min(size_t(position), segments - 1);
    const float u = position - float(i);
    // The ends repeat their point, so the path leaves the first and reaches the last point
    // heading towards its neighbour.
    const Vec2& p0 = _points[i == 0 ? 0 : i - 1];
    const Vec2& p1 = _points[i];
    const Vec2& p2 = _points[i + 1];
    const Vec2& p3 = _points[std::min(i + 2, n - 1)];
    // Tension 0 gives s = 0.5; tension 1 gives zero tangents, so the point moves straight from p1
    // to p2.
    const float s = (1 - _tension) / 2;
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    // Cubic Hermite basis between p1 and p2 with tangents m1, m2.
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

void CardinalSplineTo::update(float t) {
    if (!_target || _points.empty()) return;
    _target->setPosition(pointAt(t));
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(_duration, _points, _tension); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(_duration, std::vector<Vec2>(_points.rbegin(), _points.rend()), _tension);
}

} // namespace engine
