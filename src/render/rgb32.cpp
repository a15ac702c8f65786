#include "render/rgb32.h"

#include "render/bitmap.h"

#include <cstring>
#include <stdexcept>

namespace render {

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

constexpr Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// Spreads the first four 3-byte pixels of a 16-byte load over four 4-byte pixels; the fourth
// byte of each takes any source byte, as OR'ing in `opaque` sets it to 255 whatever it was.
// __builtin_shufflevector is understood by GCC (from 12) and Clang alike.
Bytes16 spread(Bytes16 pixels)
{
    return __builtin_shufflevector(pixels, pixels, 0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11,
                                   0) |
           opaque;
}

// Bytes 12..27, 8..23 and 4..19 of two consecutive 16-byte loads (one byte alignment each).
Bytes16 from12(Bytes16 a, Bytes16 b)
{
    return __builtin_shufflevector(a, b, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                   27);
}
Bytes16 from8(Bytes16 a, Bytes16 b)
{
    return __builtin_shufflevector(a, b, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                   23);
}
Bytes16 from4(Bytes16 a)
{
    return __builtin_shufflevector(a, a, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19);
}

// Four pixels stored straight from the register: gathering a group's four in an array first
// made the compiler write them to the stack on the way.
void store(std::uint8_t *to, Bytes16 pixels)
{
    std::memcpy(to, &pixels, sizeof pixels);
}

} // namespace

// Built for baseline x86-64 and for SSSE3, whose byte shuffle does a group of four pixels in
// one instruction; the loader picks the version the processor runs.
__attribute__((target_clones("ssse3", "default"))) void
copyToRgb32(const Bitmap24 &from, Rect area, std::uint8_t *to, std::ptrdiff_t toStride)
{
    if (area.left < 0 || area.top < 0 || area.right > from.width() || area.bottom > from.height())
        throw std::out_of_range("copyToRgb32: area outside the bitmap");
    if (area.top >= area.bottom)
        return;
    const int width = area.right - area.left;
    // A group reads 16 bytes for its 12, so it must not run past the bitmap's last pixel.
    const int groupEnd = 3 * (from.width() - area.left);
    // The area is checked above, so rows are walked by the stride, not looked up one by one.
    const std::uint8_t *source = from.scanLine(area.top) + 3 * area.left;
    std::uint8_t *target = to;
    for (int y = area.top; y < area.bottom; ++y, source += from.stride(), target += toStride) {
        int x = 0;
        // Sixteen pixels are three whole loads, each byte loaded once.
        for (; x + 16 <= width && 3 * x + 48 <= groupEnd; x += 16) {
            Bytes16 a, b, c;
            std::memcpy(&a, source + 3 * x, sizeof a);
            std::memcpy(&b, source + 3 * x + 16, sizeof b);
            std::memcpy(&c, source + 3 * x + 32, sizeof c);
            store(target + 4 * x, spread(a));
            store(target + 4 * x + 16, spread(from12(a, b)));
            store(target + 4 * x + 32, spread(from8(b, c)));
            store(target + 4 * x + 48, spread(from4(c)));
        }
        for (; x + 4 <= width && 3 * x + 16 <= groupEnd; x += 4) {
            Bytes16 pixels;
            std::memcpy(&pixels, source + 3 * x, sizeof pixels);
            pixels = spread(pixels);
            std::memcpy(target + 4 * x, &pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            std::memcpy(target + 4 * x, source + 3 * x, 3);
            target[4 * x + 3] = 255;
        }
    }
}

void scaleToRgb32(const Bitmap24 &from, int extentWidth, int extentHeight, Rect area,
                  std::uint8_t *to, std::ptrdiff_t toStride)
{
    if (area.left < 0 || area.top < 0 || area.right > extentWidth || area.bottom > extentHeight)
        throw std::out_of_range("scaleToRgb32: area outside the extent");
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t *source = from.scanLine(shownPixel(y, from.height(), extentHeight));
        std::uint8_t *target = to + (y - area.top) * toStride;
        for (int x = area.left; x < area.right; ++x) {
            const std::uint8_t *pixel =
                source + Bitmap24::bytesPerPixel * shownPixel(x, from.width(), extentWidth);
            std::uint8_t *out = target + 4 * (x - area.left);
            std::memcpy(out, pixel, 3);
            out[3] = 255;
        }
    }
}

} // namespace render
