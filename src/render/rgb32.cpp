#include "render/rgb32.h"

#include "render/bitmap.h"

#include <cstring>
#include <stdexcept>

namespace render {

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// Spreads the first four 3-byte pixels of a 16-byte load over four 4-byte pixels; the fourth
// byte of each takes any source byte, as OR'ing in `opaque` sets it to 255 whatever it was.
constexpr Bytes16 spreadPixels = {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0};
constexpr Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

} // namespace

// Built for baseline x86-64 and for SSSE3, whose byte shuffle does a group of four pixels in
// one instruction; the loader picks the version the processor runs.
__attribute__((target_clones("ssse3", "default"))) void
copyToRgb32(const Bitmap24 &from, Rect area, std::uint8_t *to, std::ptrdiff_t toStride)
{
    if (area.left < 0 || area.top < 0 || area.right > from.width() || area.bottom > from.height())
        throw std::out_of_range("copyToRgb32: area outside the bitmap");
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t *source = from.scanLine(y) + 3 * area.left;
        std::uint8_t *target = to + (y - area.top) * toStride;
        int x = 0;
        // A group reads 16 bytes for its 12, so it must not run past the bitmap's last pixel.
        const int groupEnd = 3 * (from.width() - area.left);
        for (; x + 4 <= width && 3 * x + 16 <= groupEnd; x += 4) {
            Bytes16 pixels;
            std::memcpy(&pixels, source + 3 * x, sizeof pixels);
            pixels = __builtin_shuffle(pixels, spreadPixels) | opaque;
            std::memcpy(target + 4 * x, &pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            std::memcpy(target + 4 * x, source + 3 * x, 3);
            target[4 * x + 3] = 255;
        }
    }
}

} // namespace render
