#pragma once

#include "render/color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// A picture of width × height pixels of three bytes each, in the order blue, green, red.
// Rows are stored top row first and each is padded to a multiple of 4 bytes, as in the BMP
// format: a row starts at scanLine(), or a whole number of strides from another row's start,
// never at the byte after the last pixel of the row before.
class Bitmap24
{
public:
    static constexpr int bytesPerPixel = 3;

    Bitmap24() = default;
    // Zero-filled (black); throws std::invalid_argument for a negative size.
    Bitmap24(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Bytes from the start of one row to the start of the next.
    std::ptrdiff_t stride() const { return m_stride; }

    // The first byte of row y (0 is the top row); pixel x starts at byte 3·x.
    // Throws std::out_of_range unless 0 <= y < height().
    std::uint8_t *scanLine(int y);
    const std::uint8_t *scanLine(int y) const;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    friend bool operator==(const Bitmap24 &, const Bitmap24 &) = default;

private:
    std::ptrdiff_t rowOffset(int y) const;

    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_stride = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Half-open: left and top included, right and bottom excluded.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixel at column x, row y, which must lie inside the bitmap (std::out_of_range otherwise).
Rgb pixelAt(const Bitmap24 &bitmap, int x, int y);

// Paints the part of rect that lies inside the bitmap; the rest is clipped away.
void fillRect(Bitmap24 &bitmap, Rect rect, ColorValue color);

} // namespace render
