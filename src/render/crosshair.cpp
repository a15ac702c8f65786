#include "render/crosshair.h"

#include "render/bitmap.h"

#include <algorithm>
#include <cstdint>

namespace render {

namespace {

// The cells a line from `from` to `to` covers along one axis: `from` and every cell up to, but
// not including, `to`. Wide integers keep any int centre plus or minus the gap exact.
struct Span
{
    std::int64_t first;
    std::int64_t last; // inclusive; first > last when empty
};

Span lineSpan(std::int64_t from, std::int64_t to)
{
    if (from < to)
        return {from, to - 1};
    return {to + 1, from};
}

Span clip(Span span, int size)
{
    return {std::max<std::int64_t>(span.first, 0), std::min<std::int64_t>(span.last, size - 1)};
}

void invertPixel(std::uint8_t *pixel)
{
    for (int i = 0; i < Bitmap24::bytesPerPixel; ++i)
        pixel[i] = static_cast<std::uint8_t>(~pixel[i]);
}

// Each segment looks up its first row once, through the bounds-checked scanLine, and walks on
// from there: the clipped span keeps every step inside the bitmap.
void invertColumn(Bitmap24 &bitmap, std::int64_t x, std::int64_t fromY, std::int64_t toY)
{
    if (x < 0 || x >= bitmap.width())
        return;
    const Span rows = clip(lineSpan(fromY, toY), bitmap.height());
    if (rows.first > rows.last)
        return;
    std::uint8_t *pixel = bitmap.scanLine(static_cast<int>(rows.first)) +
                          Bitmap24::bytesPerPixel * static_cast<int>(x);
    for (std::int64_t y = rows.first; y <= rows.last; ++y, pixel += bitmap.stride())
        invertPixel(pixel);
}

void invertRow(Bitmap24 &bitmap, std::int64_t y, std::int64_t fromX, std::int64_t toX)
{
    if (y < 0 || y >= bitmap.height())
        return;
    const Span columns = clip(lineSpan(fromX, toX), bitmap.width());
    if (columns.first > columns.last)
        return;
    std::uint8_t *pixel = bitmap.scanLine(static_cast<int>(y)) +
                          Bitmap24::bytesPerPixel * static_cast<int>(columns.first);
    for (std::int64_t x = columns.first; x <= columns.last; ++x, pixel += Bitmap24::bytesPerPixel)
        invertPixel(pixel);
}

bool onPlane(int coordinate)
{
    return coordinate >= 0 && coordinate < planeSize;
}

} // namespace

std::array<Rect, 2> crosshairArea(int x, int y)
{
    return {onPlane(x) ? Rect{x, 0, x + 1, planeSize} : Rect{},
            onPlane(y) ? Rect{0, y, planeSize, y + 1} : Rect{}};
}

void toggleCrosshair(Bitmap24 &bitmap, int x, int y)
{
    const std::int64_t cx = x;
    const std::int64_t cy = y;
    invertColumn(bitmap, cx, cy - crosshairGap, 0);
    // The arms end at the plane's far edges, whatever the bitmap's size.
    invertColumn(bitmap, cx, cy + crosshairGap, planeSize);
    invertRow(bitmap, cy, cx - crosshairGap, 0);
    invertRow(bitmap, cy, cx + crosshairGap, planeSize);
}

} // namespace render
