// A width and height in window points.
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

// A plain pair of floats that may hold zero or negative sides; callers that need a real area ask
// isEmpty() first.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    // One side without extent is enough: 10 by 0 is empty.
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    // Lets a size act as an offset, for instance from a rectangle's origin to its opposite corner.
    constexpr Vec2 toVec2() const { return {width, height}; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

} // namespace engine
