/*
 * Reads single pixels and fills rectangles in a Bitmap24, translating between Rgb components and
 * the stored byte order through byteOffset. Both functions settle their bounds first and then use
 * plain pointer arithmetic within a row.
 */
#include "render/color.h"

#include "render/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace render {

Rgb pixelAt(const Bitmap24 &bitmap, int x, int y)
{
    if (!bitmap.contains(x, y))
        throw std::out_of_range("pixelAt: point outside the bitmap");
    const std::uint8_t *pixel = bitmap.scanLine(y) + Bitmap24::bytesPerPixel * x;
    return {pixel[byteOffset(Channel::red)], pixel[byteOffset(Channel::green)],
            pixel[byteOffset(Channel::blue)]};
}

void fillRect(Bitmap24 &bitmap, Rect rect, ColorValue color)
{
    // Clipping comes before any address is formed: left -2 and right 3 paint columns 0 to 2.
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, bitmap.width());
    const int top = std::max(rect.top, 0);
    const int bottom = std::min(rect.bottom, bitmap.height());
    if (left >= right || top >= bottom)
        return;
    // The first row pixel by pixel, the others as copies of it.
    const Rgb c = toRgb(color);
    std::uint8_t *first = bitmap.scanLine(top) + Bitmap24::bytesPerPixel * left;
    for (int x = left; x < right; ++x) {
        std::uint8_t *pixel = first + Bitmap24::bytesPerPixel * (x - left);
        pixel[byteOffset(Channel::red)] = c.red;
        pixel[byteOffset(Channel::green)] = c.green;
        pixel[byteOffset(Channel::blue)] = c.blue;
    }
    const std::size_t rowBytes = std::size_t{Bitmap24::bytesPerPixel} * (right - left);
    // Starts below the finished row, so source and destination never overlap; a one-row rectangle
    // copies nothing.
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(bitmap.scanLine(y) + Bitmap24::bytesPerPixel * left, first, rowBytes);
}

} // namespace render
