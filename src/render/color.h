#pragma once

#include <cstdint>

namespace render {

enum class Channel { red, green, blue };

// Where a channel's byte stands within a pixel of a Bitmap24: blue 0, green 1, red 2.
constexpr int byteOffset(Channel channel)
{
    switch (channel) {
    case Channel::blue:
        return 0;
    case Channel::green:
        return 1;
    case Channel::red:
        break;
    }
    return 2;
}

// The plane has a column and a row for each of the 256 channel values, and the ramp bars along it
// a pixel for each.
inline constexpr int planeSize = 256;

// Components 0..255 each.
struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// 0x00BBGGRR: red in the lowest byte, then green, then blue; the top byte is 0.
using ColorValue = std::uint32_t;

inline constexpr ColorValue white = 0xFFFFFF;

constexpr ColorValue toColorValue(Rgb c)
{
    return ColorValue{c.red} | ColorValue{c.green} << 8 | ColorValue{c.blue} << 16;
}

// The top byte is ignored.
constexpr Rgb toRgb(ColorValue value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16)};
}

} // namespace render
