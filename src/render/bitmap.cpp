/*
 * Holds 24-bit pixels in one byte vector and works on them by row. The constructor fixes the
 * padded stride, rowOffset turns a checked row number into a byte offset, and both scanLine
 * overloads build on it. pixelAt and fillRect reach the bytes through scanLine, so they depend on
 * its row check and handle columns themselves.
 */
#include "render/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace render {

namespace {

std::ptrdiff_t paddedRowBytes(int width)
{
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: width 5 gives 15, then
    // 18, then 16.
    const std::ptrdiff_t bytes = std::ptrdiff_t{width} * Bitmap24::bytesPerPixel;
    return (bytes + 3) & ~std::ptrdiff_t{3};
}

} // namespace

Bitmap24::Bitmap24(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Bitmap24: negative size " + std::to_string(width) + " x " +
                                    std::to_string(height));
    m_width = width;
    m_height = height;
    m_stride = paddedRowBytes(width);
    m_bytes.assign(static_cast<std::size_t>(m_stride * height), 0);
}

std::ptrdiff_t Bitmap24::rowOffset(int y) const
{
    if (y < 0 || y >= m_height)
        throw std::out_of_range("Bitmap24: scan line " + std::to_string(y) + " out of range");
    return y * m_stride;
}

std::uint8_t *Bitmap24::scanLine(int y)
{
    return m_bytes.data() + rowOffset(y);
}

const std::uint8_t *Bitmap24::scanLine(int y) const
{
    return m_bytes.data() + rowOffset(y);
}

Rgb pixelAt(const Bitmap24 &bitmap, int x, int y)
{
    // scanLine checks only the row; an unchecked x could land in padding or in another row.
    if (!bitmap.contains(x, y))
        throw std::out_of_range("pixelAt: point outside the bitmap");
    const std::uint8_t *pixel = bitmap.scanLine(y) + Bitmap24::bytesPerPixel * x;
    return {pixel[byteOffset(Channel::red)], pixel[byteOffset(Channel::green)],
            pixel[byteOffset(Channel::blue)]};
}

void fillRect(Bitmap24 &bitmap, Rect rect, ColorValue color)
{
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, bitmap.width());
    const int top = std::max(rect.top, 0);
    const int bottom = std::min(rect.bottom, bitmap.height());
    // Leaving here also keeps scanLine(top) from throwing when the rectangle lies wholly below the
    // bitmap.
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
    // Counts only the painted pixels, so row padding is never written.
    const std::size_t rowBytes = std::size_t{Bitmap24::bytesPerPixel} * (right - left);
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(bitmap.scanLine(y) + Bitmap24::bytesPerPixel * left, first, rowBytes);
}

} // namespace render
