#include "render/rgb32.h"

#include "render/bitmap.h"
#include "render/devicemapping.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUOR_RGB32_AVX2 1
#endif

namespace render {

namespace {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words4 = std::uint32_t __attribute__((vector_size(16)));

// The alpha byte of four 32-bit pixels, wherever the machine's byte order puts it.
constexpr Bytes16 opaque =
    std::bit_cast<Bytes16>(Words4{0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});

constexpr bool littleEndian = std::endian::native == std::endian::little;

// The pixel 0xFFRRGGBB from the three bytes blue, green, red at `bgr`.
std::uint32_t rgb32Word(const std::uint8_t *bgr)
{
    return 0xFF000000u | std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
}

void storeWord(std::uint8_t *to, std::uint32_t word)
{
    std::memcpy(to, &word, sizeof word);
}

// Spreads the four 3-byte pixels that start `skip` bytes into a 16-byte load over four 32-bit
// pixels, one byte shuffle: blue, green, red in memory where the low byte comes first, red,
// green, blue after the alpha byte where it comes last. The alpha byte takes any source byte, as
// OR'ing in `opaque` sets it to 255 whatever it was. __builtin_shufflevector is understood by GCC
// (from 12) and Clang alike.
template <int skip> Bytes16 spread(Bytes16 bytes)
{
    static_assert(skip == 0 || skip == 4);
    constexpr int s = skip;
    if constexpr (littleEndian)
        return __builtin_shufflevector(bytes, bytes, s, s + 1, s + 2, s, s + 3, s + 4, s + 5, s,
                                       s + 6, s + 7, s + 8, s, s + 9, s + 10, s + 11, s) |
               opaque;
    else
        return __builtin_shufflevector(bytes, bytes, s, s + 2, s + 1, s, s, s + 5, s + 4, s + 3, s,
                                       s + 8, s + 7, s + 6, s, s + 11, s + 10, s + 9) |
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

#ifdef QUOR_RGB32_AVX2
// Eight pixels a 32-byte shuffle: the lane of four pixels at `bytes` and the lane of four at
// `bytes` + 12, each spread as `spread` spreads it (`skip` bytes in), loaded as two 16-byte
// halves because a byte shuffle of AVX2 stays within its 16-byte lane.
template <int skip>
[[gnu::target("avx2"), gnu::always_inline]] inline void convertEightAvx2(const std::uint8_t *bytes,
                                                                         std::uint8_t *to)
{
    static_assert(skip == 0 || skip == 4);
    constexpr char s = skip;
    constexpr char none = -128; // a shuffle index with its top bit set gives a zero byte
    const __m256i order =
        _mm256_setr_epi8(s, s + 1, s + 2, none, s + 3, s + 4, s + 5, none, s + 6, s + 7, s + 8,
                         none, s + 9, s + 10, s + 11, none, s, s + 1, s + 2, none, s + 3, s + 4,
                         s + 5, none, s + 6, s + 7, s + 8, none, s + 9, s + 10, s + 11, none);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 12)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to),
                        _mm256_or_si256(_mm256_shuffle_epi8(both, order), alpha));
}

// The rows' sixteen-pixel blocks as copyRows below does them, in two 32-byte shuffles instead of
// four 16-byte ones, thirty-two pixels a turn of the loop; returns the pixels done of each row.
[[gnu::target("avx2")]] int copyBlocksAvx2(const std::uint8_t *source, std::ptrdiff_t fromStride,
                                           std::uint8_t *target, std::ptrdiff_t toStride, int rows,
                                           int blocks)
{
    for (int y = 0; y < rows; ++y, source += fromStride, target += toStride) {
        int block = 0;
        for (; block + 2 <= blocks; block += 2) {
            const std::uint8_t *from = source + 48 * block;
            std::uint8_t *to = target + 64 * block;
            convertEightAvx2<0>(from, to);
            convertEightAvx2<4>(from + 20, to + 32);
            convertEightAvx2<0>(from + 48, to + 64);
            convertEightAvx2<4>(from + 68, to + 96);
        }
        if (block < blocks) {
            convertEightAvx2<0>(source + 48 * block, target + 64 * block);
            convertEightAvx2<4>(source + 48 * block + 20, target + 64 * block + 32);
        }
    }
    return 16 * blocks;
}
#endif

} // namespace

// On x86 built for the baseline and for SSSE3, whose byte shuffle does a group of four pixels in
// one instruction, and the loader picks the version the processor runs; elsewhere the baseline's
// vector instructions serve alone.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target_clones("ssse3", "default")))
#endif
void copyToRgb32(const Bitmap24 &from, Rect area, std::uint8_t *to, std::ptrdiff_t toStride)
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
    int done = 0; // the pixels of each row the sixteen-pixel blocks of AVX2 converted
#ifdef QUOR_RGB32_AVX2
    if (const int blocks = std::min(width / 16, groupEnd / 48);
        blocks > 0 && __builtin_cpu_supports("avx2")) {
        done =
            copyBlocksAvx2(source, from.stride(), target, toStride, area.bottom - area.top, blocks);
        if (done == width)
            return;
    }
#endif
    for (int y = area.top; y < area.bottom; ++y, source += from.stride(), target += toStride) {
        int x = done;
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
        for (; x < width; ++x)
            storeWord(target + 4 * x, rgb32Word(source + 3 * x));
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
            storeWord(target + 4 * (x - area.left), rgb32Word(pixel));
        }
    }
}

} // namespace render
