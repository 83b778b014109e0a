/*
 * Converts a colour between four float channels and one 32-bit value that holds red in the lowest
 * byte and alpha in the highest. Packing truncates, so a float channel can come back slightly
 * lower than it went in.
 */
#include "graph/Color.h"

namespace graph {

namespace {

std::uint32_t channelByte(float v)
{
    // Truncation toward zero, then the low 8 bits: 0.5 gives 127, and values
    // outside 0..1 wrap rather than clamp, as stored colour arrays expect.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v * 255.0f)) & 0xffu;
}

} // namespace

std::uint32_t Color::getAsRGBA() const
{
    // Opaque red (1, 0, 0, 1) packs to 0xff0000ff.
    return channelByte(a) << 24 | channelByte(b) << 16 | channelByte(g) << 8 | channelByte(r);
}

std::uint32_t Color::getAsRGBA(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
{
    // Widened before shifting: a bare uint8_t promotes to signed int, and an alpha of 128 or more
    // would reach the sign bit.
    return std::uint32_t(alpha) << 24 | std::uint32_t(blue) << 16 | std::uint32_t(green) << 8 | std::uint32_t(red);
}

void Color::setAsRGBA(std::uint32_t packed)
{
    constexpr float inv = 1.0f / 255.0f;
    r = float(packed & 0xffu) * inv;
    g = float((packed >> 8) & 0xffu) * inv;
    b = float((packed >> 16) & 0xffu) * inv;
    a = float((packed >> 24) & 0xffu) * inv;
}

void Color::getFromRGBA(std::uint32_t packed, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue,
                        std::uint8_t& alpha)
{
    red = std::uint8_t(packed & 0xffu);
    green = std::uint8_t((packed >> 8) & 0xffu);
    blue = std::uint8_t((packed >> 16) & 0xffu);
    alpha = std::uint8_t((packed >> 24) & 0xffu);
}

} // namespace graph
