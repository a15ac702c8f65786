#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/devicemapping.h"
#include "render/rgb32.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <vector>

using namespace render;

namespace {

// A 32-bit pixel, printed in hexadecimal in failure messages.
struct Word
{
    std::uint32_t value;
    bool operator==(const Word &) const = default;
};

void PrintTo(Word word, std::ostream *out)
{
    *out << "0x" << std::hex << std::setw(8) << std::setfill('0') << word.value;
}

// The 32-bit pixel at `at` as Qt's QImage::Format_RGB32 reads it: one word in the machine's own
// byte order.
Word wordAt(const std::uint8_t *at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return {word};
}

// The word 0xFFRRGGBB that Qt's 32-bit formats hold for an opaque colour.
Word opaqueWord(Rgb c)
{
    return {0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue};
}

} // namespace

struct AreaCase
{
    int bitmapWidth;
    Rect area;
};

class CopyToRgb32 : public testing::TestWithParam<AreaCase>
{
};

TEST_P(CopyToRgb32, GivesEveryPixelItsColourAndFullAlphaAndStaysInItsRows)
{
    const auto [bitmapWidth, area] = GetParam();
    Bitmap24 bitmap(bitmapWidth, 4);
    fillWithDistinctPixels(bitmap);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const std::ptrdiff_t stride = 4 * width + 8;
    std::vector<std::uint8_t> target(static_cast<std::size_t>(stride * height), 0xAB);

    copyToRgb32(bitmap, area, target.data(), stride);

    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = target.data() + y * stride;
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(wordAt(row + 4 * x),
                      opaqueWord(pixelBytes(bitmap, area.left + x, area.top + y)))
                << "pixel " << x << ", " << y;
        for (std::ptrdiff_t i = 4 * width; i < stride; ++i)
            ASSERT_EQ(row[i], 0xAB) << "byte " << i << " past row " << y;
    }
}

// Whole bitmaps and parts of them: pairs of sixteen-pixel blocks, a block alone, groups of four
// pixels, and pixels left over.
INSTANTIATE_TEST_SUITE_P(Areas, CopyToRgb32,
                         testing::Values(AreaCase{1, {0, 0, 1, 4}}, AreaCase{3, {0, 0, 3, 4}},
                                         AreaCase{4, {0, 0, 4, 4}}, AreaCase{5, {0, 0, 5, 4}},
                                         AreaCase{6, {0, 0, 6, 4}}, AreaCase{7, {0, 0, 7, 4}},
                                         AreaCase{8, {0, 0, 8, 4}}, AreaCase{50, {0, 0, 50, 4}},
                                         AreaCase{256, {0, 0, 256, 4}}, AreaCase{60, {0, 0, 60, 4}},
                                         AreaCase{256, {3, 0, 256, 4}},
                                         AreaCase{256, {250, 1, 256, 3}},
                                         AreaCase{256, {1, 0, 10, 4}}, AreaCase{10, {9, 3, 10, 4}},
                                         AreaCase{10, {4, 2, 4, 3}}));

TEST(CopyToRgb32, RejectsAnAreaOutsideTheBitmap)
{
    Bitmap24 bitmap(4, 4);
    std::vector<std::uint8_t> target(4 * 4 * 5);
    EXPECT_THROW(copyToRgb32(bitmap, {0, 0, 5, 4}, target.data(), 20), std::out_of_range);
    EXPECT_THROW(copyToRgb32(bitmap, {-1, 0, 4, 4}, target.data(), 20), std::out_of_range);
}

struct ShownPixelCase
{
    int deviceOffset, size, extent, pixel;
};

class ShownPixel : public testing::TestWithParam<ShownPixelCase>
{
};

TEST_P(ShownPixel, IsTheBitmapPixelUnderADevicePixel)
{
    const ShownPixelCase &c = GetParam();
    EXPECT_EQ(shownPixel(c.deviceOffset, c.size, c.extent), c.pixel);
}

// 1:1, and the plane at scale 1.25 (320 device pixels), 1.5 (384) and 2 (512), with the offsets
// before and past it.
INSTANTIATE_TEST_SUITE_P(
    Scales, ShownPixel,
    testing::Values(ShownPixelCase{7, 256, 256, 7}, ShownPixelCase{0, 256, 320, 0},
                    ShownPixelCase{1, 256, 320, 0}, ShownPixelCase{4, 256, 320, 3},
                    ShownPixelCase{5, 256, 320, 4}, ShownPixelCase{319, 256, 320, 255},
                    ShownPixelCase{383, 256, 384, 255}, ShownPixelCase{2, 256, 384, 1},
                    ShownPixelCase{511, 256, 512, 255}, ShownPixelCase{-1, 256, 320, -1},
                    ShownPixelCase{-5, 256, 320, -4}, ShownPixelCase{320, 256, 320, 256}));

struct DeviceSpanCase
{
    double ratio; // as Qt reports it: QT_SCALE_FACTOR rounded to 1/65536
    int first, extent;
};

class DeviceSpanOfThePlane : public testing::TestWithParam<DeviceSpanCase>
{
};

// The plane, 256 pixels at logical 56, covers the device pixels that Qt itself filled for a
// rectangle of that place and size (read back from its backing store on the offscreen platform),
// also where 56 times the ratio falls between two device pixels.
TEST_P(DeviceSpanOfThePlane, IsTheDevicePixelsQtFillsForItsRectangle)
{
    const DeviceSpanCase &c = GetParam();
    const DeviceSpan span = deviceSpan(56 * c.ratio, 256, c.ratio);
    EXPECT_EQ(span.first, c.first) << "at ratio " << c.ratio;
    EXPECT_EQ(span.extent, c.extent) << "at ratio " << c.ratio;
}

INSTANTIATE_TEST_SUITE_P(Scales, DeviceSpanOfThePlane,
                         testing::Values(DeviceSpanCase{1, 56, 256},
                                         DeviceSpanCase{1.0999908447265625, 62, 281},
                                         DeviceSpanCase{1.1999969482421875, 67, 307},
                                         DeviceSpanCase{1.29998779296875, 73, 333},
                                         DeviceSpanCase{1.399993896484375, 78, 359},
                                         DeviceSpanCase{1.041656494140625, 58, 267},
                                         DeviceSpanCase{1.1458282470703125, 64, 293},
                                         DeviceSpanCase{2.0832977294921875, 117, 533},
                                         DeviceSpanCase{1.5, 84, 384}));

TEST(ScaleToRgb32, RepeatsEachPixelOverTheDevicePixelsThatShowIt)
{
    Bitmap24 bitmap(3, 2);
    fillWithDistinctPixels(bitmap);
    // Three columns over five device pixels, two rows over four.
    const int columnOf[5] = {0, 0, 1, 1, 2};
    const int rowOf[4] = {0, 0, 1, 1};
    std::vector<std::uint8_t> target(5 * 4 * 4, 0xAB);

    scaleToRgb32(bitmap, 5, 4, {0, 0, 5, 4}, target.data(), 5 * 4);

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(wordAt(target.data() + y * 20 + 4 * x),
                      opaqueWord(pixelBytes(bitmap, columnOf[x], rowOf[y])))
                << "device pixel " << x << ", " << y;
        }
    }
    EXPECT_THROW(scaleToRgb32(bitmap, 5, 4, {0, 0, 6, 4}, target.data(), 20), std::out_of_range);
}
