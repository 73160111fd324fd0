// Colours: three bytes (a node's tint) and four bytes (pixels, text, clear colours),
// and four floats for colours that are interpolated (particles).
#pragma once

#include <cstdint>

namespace engine {

// Holds plain colour values that are copied and compared channel by channel, with no hidden state
// and no invalid combinations. A Color3 becomes a Color4 when an alpha is supplied, and rgb() goes
// back by dropping that alpha. ColorF stands apart, with no conversion to or from the byte types
// here.
struct Color3 {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3() = default;
    constexpr Color3(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3& o) const { return !(*this == o); }

    // Only declared here, because the type is still incomplete inside its own body; the inline
    // definitions below can be included from many source files.
    static const Color3 WHITE, BLACK, GRAY;
};

inline constexpr Color3 Color3::WHITE{255, 255, 255};
inline constexpr Color3 Color3::BLACK{0, 0, 0};
inline constexpr Color3 Color3::GRAY{166, 166, 166};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4() = default;
    constexpr Color4(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4(const Color3& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr Color3 rgb() const { return {r, g, b}; }
    // Alpha counts, so BLACK and TRANSPARENT differ although their rgb() is equal.
    constexpr bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4& o) const { return !(*this == o); }

    static const Color4 WHITE, BLACK, TRANSPARENT;
};

inline constexpr Color4 Color4::WHITE{255, 255, 255, 255};
inline constexpr Color4 Color4::BLACK{0, 0, 0, 255};
inline constexpr Color4 Color4::TRANSPARENT{0, 0, 0, 0};

// Nothing clamps the channels, so arithmetic may carry them outside 0 to 1.
struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr ColorF() = default;
    constexpr ColorF(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

} // namespace engine
