#include "render/rgb32.h"

#include "render/bitmap.h"

#include <cstring>

namespace render {

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// Spreads the first four 3-byte pixels of a 16-byte load over four 4-byte pixels.
constexpr Bytes16 spreadPixels = {0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0};
constexpr Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
constexpr Bytes16 keepColour = {255, 255, 255, 0, 255, 255, 255, 0,
                                255, 255, 255, 0, 255, 255, 255, 0};

} // namespace

// Built for baseline x86-64 and for SSSE3, whose byte shuffle does a group of four pixels in
// one instruction; the loader picks the version the processor runs.
__attribute__((target_clones("ssse3", "default"))) void
copyToRgb32(const Bitmap24 &from, std::uint8_t *to, std::ptrdiff_t toStride)
{
    const int width = from.width();
    for (int y = 0; y < from.height(); ++y) {
        const std::uint8_t *source = from.scanLine(y);
        std::uint8_t *target = to + y * toStride;
        int x = 0;
        // A group reads 16 bytes for its 12, so it must not run past the row's last pixel.
        for (; 3 * x + 16 <= 3 * width; x += 4) {
            Bytes16 pixels;
            std::memcpy(&pixels, source + 3 * x, sizeof pixels);
            pixels = (__builtin_shuffle(pixels, spreadPixels) & keepColour) | opaque;
            std::memcpy(target + 4 * x, &pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            std::memcpy(target + 4 * x, source + 3 * x, 3);
            target[4 * x + 3] = 255;
        }
    }
}

} // namespace render
