#pragma once

#include "render/bitmap.h"
#include "render/color.h"

#include <ostream>

// Reads a pixel straight from its bytes (blue, green, red), without the library's own helpers.
inline render::Rgb pixelBytes(const render::Bitmap24 &bitmap, int x, int y)
{
    const std::uint8_t *p = bitmap.scanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// Gives every pixel of a bitmap its own colour, so that a wrongly placed write shows.
inline void fillWithDistinctPixels(render::Bitmap24 &bitmap)
{
    for (int y = 0; y < bitmap.height(); ++y) {
        std::uint8_t *row = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x);
            row[3 * x + 1] = static_cast<std::uint8_t>(y);
            row[3 * x + 2] = static_cast<std::uint8_t>(x * 7 + y * 3);
        }
    }
}

namespace render {

// Lets GoogleTest print a colour as its components in failure messages.
inline void PrintTo(const Rgb &c, std::ostream *out)
{
    *out << "rgb(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

} // namespace render
