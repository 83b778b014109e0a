#pragma once

// The colour value of the core: four floats, packed as RGBA with red in the
// low byte.

#include <cstdint>

namespace graph {

class Color
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // Each channel times 255, truncated; no clamping, so values outside 0..1
    // wrap modulo 256.
    std::uint32_t getAsRGBA() const;
    static std::uint32_t getAsRGBA(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void setAsRGBA(std::uint32_t packed);
    static void getFromRGBA(std::uint32_t packed, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
                            std::uint8_t& alpha);

    static const Color green;
};

inline const Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};

} // namespace graph
