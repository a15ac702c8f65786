#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/bmp.h"
#include "test_seed.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace render;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 × 2 picture whose rows need 2 bytes of padding each, written out byte by byte: red and
// green on the top row, blue and (0x12, 0x34, 0x56) on the bottom one.
const Bytes twoByTwo = {
    'B',  'M',                                // magic
    70,   0,    0,    0,                      // file size: 54 + 2 rows of 8 bytes
    0,    0,    0,    0,                      // reserved
    54,   0,    0,    0,                      // where the pixels start
    40,   0,    0,    0,                      // information header size
    2,    0,    0,    0,                      // width
    2,    0,    0,    0,                      // height, positive: rows bottom-up
    1,    0,                                  // planes
    24,   0,                                  // bits per pixel
    0,    0,    0,    0,                      // no compression
    16,   0,    0,    0,                      // pixel bytes
    0xC4, 0x0E, 0,    0,                      // 3780 dots per metre across, 96 per inch
    0xC4, 0x0E, 0,    0,                      // and down
    0,    0,    0,    0,                      // colours in the palette
    0,    0,    0,    0,                      // important colours
    0xFF, 0,    0,    0x56, 0x34, 0x12, 0, 0, // bottom row: blue, (0x12, 0x34, 0x56), padding
    0,    0,    0xFF, 0,    0xFF, 0,    0, 0, // top row: red, green, padding
};

Bitmap24 twoByTwoBitmap()
{
    Bitmap24 bitmap(2, 2);
    const auto set = [&](int x, int y, Rgb c) {
        std::uint8_t *p = bitmap.scanLine(y) + 3 * x;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    };
    set(0, 0, {0xFF, 0, 0});
    set(1, 0, {0, 0xFF, 0});
    set(0, 1, {0, 0, 0xFF});
    set(1, 1, {0x12, 0x34, 0x56});
    return bitmap;
}

void putNumber(Bytes &bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

TEST(Bmp, WritesAKnownPictureByteForByte)
{
    EXPECT_EQ(writeBmp(twoByTwoBitmap()), twoByTwo);
}

TEST(Bmp, ReadsAKnownPictureWithItsRowsTopFirst)
{
    const Bitmap24 read = readBmp(twoByTwo);
    ASSERT_EQ(read.width(), 2);
    ASSERT_EQ(read.height(), 2);
    EXPECT_EQ(pixelBytes(read, 0, 0), (Rgb{0xFF, 0, 0}));
    EXPECT_EQ(pixelBytes(read, 1, 0), (Rgb{0, 0xFF, 0}));
    EXPECT_EQ(pixelBytes(read, 0, 1), (Rgb{0, 0, 0xFF}));
    EXPECT_EQ(pixelBytes(read, 1, 1), (Rgb{0x12, 0x34, 0x56}));
}

// Later versions of the information header are longer; the pixels start where the file header
// says, after it.
TEST(Bmp, ReadsALongerInformationHeader)
{
    Bytes longer(14 + 108 + 4, 0xEE); // a 108-byte header and 4 bytes of gap before the pixels
    std::copy(twoByTwo.begin(), twoByTwo.begin() + 54, longer.begin());
    longer.insert(longer.end(), twoByTwo.begin() + 54, twoByTwo.end());
    putNumber(longer, 2, std::uint32_t(longer.size()), 4);
    putNumber(longer, 10, 14 + 108 + 4, 4);
    putNumber(longer, 14, 108, 4);
    std::fill(longer.begin() + 54, longer.begin() + 14 + 108, 0);

    EXPECT_EQ(readBmp(longer), twoByTwoBitmap());
}

struct PaddingCase
{
    int width;
    int paddingBytes;
};

class BmpRowPadding : public testing::TestWithParam<PaddingCase>
{
};

// Rows of every remainder of 3·width by 4: each row is padded with zeros to a multiple of 4.
TEST_P(BmpRowPadding, PadsEveryRowWithZerosToFourBytes)
{
    const auto [width, padding] = GetParam();
    Bitmap24 bitmap(width, 3);
    fillWithDistinctPixels(bitmap);
    const Bytes file = writeBmp(bitmap);
    const std::size_t rowBytes = std::size_t(3 * width + padding);
    ASSERT_EQ(file.size(), 54 + 3 * rowBytes);
    EXPECT_EQ(file[2] | file[3] << 8, int(file.size()));
    EXPECT_EQ(file[34] | file[35] << 8, int(3 * rowBytes));
    for (int row = 0; row < 3; ++row) {
        const std::size_t start = 54 + std::size_t(row) * rowBytes;
        // Stored rows run bottom-up.
        const int y = 2 - row;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = start + 3 * std::size_t(x);
            EXPECT_EQ((Rgb{file[at + 2], file[at + 1], file[at]}), pixelBytes(bitmap, x, y))
                << "pixel " << x << ", " << y;
        }
        for (int i = 0; i < padding; ++i)
            EXPECT_EQ(file[start + 3 * std::size_t(width) + std::size_t(i)], 0)
                << "row " << y << ", padding byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpRowPadding,
                         testing::Values(PaddingCase{1, 1}, PaddingCase{2, 2}, PaddingCase{3, 3},
                                         PaddingCase{4, 0}, PaddingCase{5, 1}, PaddingCase{10, 2},
                                         PaddingCase{256, 0}));

TEST(Bmp, RoundTripsRandomPictures)
{
    std::mt19937 random(testseed::seed());
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 50; ++i) {
        Bitmap24 bitmap(size(random), size(random));
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < 3 * bitmap.width(); ++x)
                bitmap.scanLine(y)[x] = static_cast<std::uint8_t>(byte(random));
        ASSERT_EQ(readBmp(writeBmp(bitmap)), bitmap)
            << bitmap.width() << " x " << bitmap.height() << ", " << testseed::replay();
    }
}

struct MalformedCase
{
    const char *name;
    std::size_t at; // where the change starts
    std::uint32_t value;
    int size; // bytes changed; 0 cuts the file to `at` bytes instead
};

class BmpMalformed : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(BmpMalformed, IsRejected)
{
    const MalformedCase c = GetParam();
    Bytes file = twoByTwo;
    if (c.size == 0)
        file.resize(c.at);
    else
        putNumber(file, c.at, c.value, c.size);
    EXPECT_THROW(readBmp(file), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BmpMalformed,
    testing::Values(MalformedCase{"empty", 0, 0, 0}, MalformedCase{"cut_in_the_headers", 53, 0, 0},
                    MalformedCase{"cut_in_the_last_row", 69, 0, 0},
                    MalformedCase{"not_BM", 0, 'B' | 'A' << 8, 2},
                    MalformedCase{"information_header_of_12_bytes", 14, 12, 4},
                    MalformedCase{"information_header_of_39_bytes", 14, 39, 4},
                    MalformedCase{"two_planes", 26, 2, 2},
                    MalformedCase{"32_bits_a_pixel", 28, 32, 2},
                    MalformedCase{"8_bits_a_pixel", 28, 8, 2},
                    MalformedCase{"run_length_encoded", 30, 1, 4},
                    MalformedCase{"width_0", 18, 0, 4}, MalformedCase{"height_0", 22, 0, 4},
                    MalformedCase{"negative_width", 18, 0xFFFFFFFE, 4},
                    MalformedCase{"top_down", 22, 0xFFFFFFFE, 4},
                    MalformedCase{"pixels_inside_the_headers", 10, 53, 4},
                    MalformedCase{"pixels_past_the_end", 10, 55, 4},
                    MalformedCase{"a_row_more_than_the_file_holds", 22, 3, 4},
                    MalformedCase{"width_past_the_file", 18, 0x7FFFFFFF, 4},
                    MalformedCase{"height_past_the_file", 22, 0x7FFFFFFF, 4}),
    [](const testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });
