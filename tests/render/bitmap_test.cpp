/*
 * Checks the 24-bit bitmap and the helpers built on it: row layout and bounds, conversion between
 * Rgb and ColorValue, pixel reads and rectangle fills. The parameterised suites take their rows
 * from value tables, and the plain tests build a small bitmap of their own. Fills are checked
 * through pixelBytes or the raw row bytes rather than through pixelAt, so an error shared by the
 * library's writer and reader cannot cancel out.
 */
#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/color.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace render;

// A width and the bytes its row must take: 3 bytes a pixel, rounded up to a multiple of 4. Width 5
// needs 15 bytes and takes 16; width 4 needs 12 and gets no padding.
struct StrideCase
{
    int width;
    std::ptrdiff_t stride;
};

class BitmapStride : public testing::TestWithParam<StrideCase>
{
};

TEST_P(BitmapStride, RowsArePaddedToFourBytes)
{
    const Bitmap24 bitmap(GetParam().width, 3);
    EXPECT_EQ(bitmap.stride(), GetParam().stride);
    // Rows lie top first at increasing addresses with nothing between them but the stride, so row
    // 2 starts two strides after row 0.
    EXPECT_EQ(bitmap.scanLine(2) - bitmap.scanLine(0), 2 * GetParam().stride);
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapStride,
                         testing::Values(StrideCase{1, 4}, StrideCase{2, 8}, StrideCase{3, 12},
                                         StrideCase{4, 12}, StrideCase{5, 16}, StrideCase{10, 32},
                                         StrideCase{50, 152}, StrideCase{256, 768}));

TEST(Bitmap, StartsBlack)
{
    const Bitmap24 bitmap(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pixelBytes(bitmap, x, y), (Rgb{0, 0, 0}));
}

TEST(Bitmap, RejectsNegativeSizeAndRowsOutsideIt)
{
    EXPECT_THROW(Bitmap24(-1, 4), std::invalid_argument);
    EXPECT_THROW(Bitmap24(4, -1), std::invalid_argument);
    // With 3 rows the valid indices are 0 to 2, so both neighbours of that range must throw and
    // the last row must not.
    Bitmap24 bitmap(4, 3);
    EXPECT_THROW(bitmap.scanLine(-1), std::out_of_range);
    EXPECT_THROW(bitmap.scanLine(3), std::out_of_range);
    EXPECT_NO_THROW(bitmap.scanLine(2));
}

// A colour and its packed number: red in the low byte, green times 256, blue times 65536. The last
// row uses three different bytes, so any swap shows: (0x12, 0x34, 0x56) packs to 0x563412.
struct ColorValueCase
{
    Rgb rgb;
    ColorValue value;
};

class ColorValues : public testing::TestWithParam<ColorValueCase>
{
};

TEST_P(ColorValues, ConvertBothWays)
{
    EXPECT_EQ(toColorValue(GetParam().rgb), GetParam().value);
    EXPECT_EQ(toRgb(GetParam().value), GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(Overview, ColorValues,
                         testing::Values(ColorValueCase{{0, 0, 0}, 0},
                                         ColorValueCase{{200, 0, 0}, 200},
                                         ColorValueCase{{0, 200, 0}, 200 * 256},
                                         ColorValueCase{{0, 0, 200}, 200 * 65536},
                                         ColorValueCase{{255, 255, 255}, 16777215},
                                         ColorValueCase{{0x12, 0x34, 0x56}, 0x563412}));

TEST(ColorValue, TopByteIsIgnored)
{
    EXPECT_EQ(toRgb(0xFF563412), (Rgb{0x12, 0x34, 0x56}));
}

TEST(PixelAt, ReadsRedFromByteTwoAndBlueFromByteZero)
{
    Bitmap24 bitmap(3, 2);
    // The third pixel of the lower row starts 6 bytes in, and its bytes run blue, green, red.
    std::uint8_t *p = bitmap.scanLine(1) + 3 * 2;
    p[0] = 30;
    p[1] = 20;
    p[2] = 10;
    EXPECT_EQ(pixelAt(bitmap, 2, 1), (Rgb{10, 20, 30}));
    // A column equal to the width is already outside. The row's padding bytes would still be there
    // to read, so the check has to use the width and not the stride.
    EXPECT_THROW(pixelAt(bitmap, 3, 1), std::out_of_range);
    EXPECT_THROW(pixelAt(bitmap, 0, -1), std::out_of_range);
}

TEST(FillRect, PaintsLeftAndTopButNotRightAndBottomClippedToTheBitmap)
{
    Bitmap24 bitmap(5, 4);
    // Right and bottom are exclusive and the negative corner is clipped: from columns -3 to 2 and
    // rows -2 to 1, only columns 0 to 2 of rows 0 and 1 remain.
    fillRect(bitmap, {-3, -2, 3, 2}, toColorValue({1, 2, 3}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixelBytes(bitmap, x, y), (x < 3 && y < 2 ? Rgb{1, 2, 3} : Rgb{0, 0, 0}))
                << x << ", " << y;
}

TEST(FillRect, LeavesRowPaddingAlone)
{
    Bitmap24 bitmap(3, 2);
    // Three pixels fill 9 of the row's 12 bytes. The oversized rectangle must stop at the width,
    // leaving bytes 9 to 11 zero; white would turn them into 0xFF.
    fillRect(bitmap, {0, 0, 100, 100}, white);
    for (int y = 0; y < 2; ++y) {
        const std::uint8_t *row = bitmap.scanLine(y);
        EXPECT_EQ(row[8], 0xFF);
        for (int i = 9; i < 12; ++i)
            EXPECT_EQ(row[i], 0) << "padding byte " << i << " of row " << y;
    }
}
