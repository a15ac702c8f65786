#include "render/rgb32.h"

#include "render/bitmap.h"
#include "render/devicemapping.h"

#include <cstring>
#include <stdexcept>

namespace render {

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

constexpr Bytes16 opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// Spreads the four 3-byte pixels that start `skip` bytes into a 16-byte load over four 4-byte
// pixels, one byte shuffle; the fourth byte of each takes any source byte, as OR'ing in `opaque`
// sets it to 255 whatever it was. __builtin_shufflevector is understood by GCC (from 12) and Clang
// alike.
template <int skip> Bytes16 spread(Bytes16 bytes)
{
    static_assert(skip == 0 || skip == 4);
    constexpr int s = skip;
    return __builtin_shufflevector(bytes, bytes, s, s + 1, s + 2, s, s + 3, s + 4, s + 5, s, s + 6,
                                   s + 7, s + 8, s, s + 9, s + 10, s + 11, s) |
           opaque;
}

// Eight pixels whose 24 bytes start `skip` bytes into the 28 at `bytes`: two loads of 16 bytes
// and two shuffles, stored straight from the registers (gathering pixels in an array first made
// the compiler write them to the stack).
template <int skip> void convertEight(const std::uint8_t *bytes, std::uint8_t *to)
{
    Bytes16 low, high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + 12, sizeof high);
    low = spread<skip>(low);
    high = spread<skip>(high);
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 16, &high, sizeof high);
}

} // namespace

// Built for baseline x86-64 and for SSSE3, whose byte shuffle does a group of four pixels in one
// instruction; the loader picks the version the processor runs.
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
        // Sixteen pixels in two groups of eight, the first read from its start and the second
        // from 4 bytes before it, so that neither reads past the sixteen's 48 bytes.
        for (; x + 16 <= width && 3 * x + 48 <= groupEnd; x += 16) {
            convertEight<0>(source + 3 * x, target + 4 * x);
            convertEight<4>(source + 3 * x + 20, target + 4 * x + 32);
        }
        for (; x + 4 <= width && 3 * x + 16 <= groupEnd; x += 4) {
            Bytes16 pixels;
            std::memcpy(&pixels, source + 3 * x, sizeof pixels);
            pixels = spread<0>(pixels);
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
