// The reader of the window icon's stored images: whole images of random sides and pixels come back
// word for word wherever they lie in memory, and bytes that are not one whole image give no image.

#include "qt/rawicon.h"
#include "test_seed.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Stored bytes written out plainly: width and height as two native 32-bit words, then the pixel
// words row by row, starting `offset` bytes into the buffer so that alignment can be chosen.
struct Stored
{
    // Views, and images that share pixels, point into this buffer without owning it, so a Stored
    // has to outlive them.
    std::vector<unsigned char> buffer;
    std::size_t offset = 0;
    std::size_t size = 0;

    // The buffer ends in 4 spare bytes that `size` leaves out: four pixels at offset 1 take 1 + 8
    // + 16 + 4 = 29 bytes, while `size` is 24. They let a test view slightly more than the image
    // without reading past the allocation.
    Stored(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t> &pixels,
           std::size_t at = 0)
        : buffer(at + 8 + 4 * pixels.size() + 4), offset(at), size(8 + 4 * pixels.size())
    {
        // Copied bytewise because at offsets 1 to 3 the words are not aligned for a 32-bit store.
        std::memcpy(buffer.data() + at, &width, 4);
        std::memcpy(buffer.data() + at + 4, &height, 4);
        // An empty vector's data() may be null, which memcpy does not allow even for a length of
        // 0.
        if (!pixels.empty())
            std::memcpy(buffer.data() + at + 8, pixels.data(), 4 * pixels.size());
    }

    // The length is not checked: it may be shorter than the image, or longer by at most the 4
    // spare bytes.
    QByteArrayView view(std::size_t length) const
    {
        return {buffer.data() + offset, qsizetype(length)};
    }
    QByteArrayView view() const { return view(size); }
};

TEST(RawIcon, GivesBackEveryPixelWordOfRandomImagesAtEveryAlignment)
{
    std::mt19937 random(testseed::seed());
    // `side` includes both ends; `word` has the default range, every 32-bit value, so a colour
    // channel may exceed its alpha and must still come back unchanged.
    std::uniform_int_distribution<std::uint32_t> side(1, 256), word;
    for (int draw = 0; draw < 200; ++draw) {
        const std::uint32_t width = side(random), height = side(random);
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        for (std::uint32_t &pixel : pixels)
            pixel = word(random);
        // Runs through offsets 0 to 3, fifty draws each.
        const std::size_t at = std::size_t(draw % 4);
        const Stored stored(width, height, pixels, at);
        const QImage image = rawIconImage(stored.view());
        ASSERT_FALSE(image.isNull())
            << width << " x " << height << " at offset " << at << "; " << testseed::replay();
        ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.width(), int(width));
        ASSERT_EQ(image.height(), int(height));
        for (std::uint32_t y = 0; y < height; ++y) {
            // Rows are fetched one by one, so the check does not depend on the image's bytes per
            // line.
            const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(int(y)));
            for (std::uint32_t x = 0; x < width; ++x)
                ASSERT_EQ(row[x], pixels[y * width + x])
                    << "pixel (" << x << ", " << y << ") of " << width << " x " << height
                    << " at offset " << at << "; " << testseed::replay();
        }
    }
}

TEST(RawIcon, SharesAlignedPixelsAndCopiesTheOthers)
{
    const std::vector<std::uint32_t> pixels{0xff102030, 0x80402010, 0x00000000, 0xffffffff};
    const Stored aligned(2, 2, pixels, 0);
    // constBits() leaves shared data in place, where bits() could detach and return the address of
    // a copy.
    EXPECT_EQ(rawIconImage(aligned.view()).constBits(), aligned.buffer.data() + 8);
    // The pixels now start at byte 9 of the buffer, which is no multiple of 4.
    const Stored unaligned(2, 2, pixels, 1);
    const QImage copy = rawIconImage(unaligned.view());
    ASSERT_FALSE(copy.isNull());
    EXPECT_NE(copy.constBits(), unaligned.buffer.data() + 1 + 8);
    EXPECT_EQ(copy.pixel(1, 0), 0x80402010u);
}

TEST(RawIcon, RefusesBytesThatAreNotOneWholeImage)
{
    const std::vector<std::uint32_t> four(4, 0xff000000), one(1, 0xff000000);
    const std::vector<std::uint32_t> largest(256 * 256, 0xff000000);
    const Stored twoByTwo(2, 2, four);
    EXPECT_TRUE(rawIconImage(twoByTwo.view(0)).isNull()) << "no bytes";
    EXPECT_TRUE(rawIconImage(twoByTwo.view(7)).isNull()) << "the header cut short";
    EXPECT_TRUE(rawIconImage(twoByTwo.view(8)).isNull()) << "the header without pixels";
    EXPECT_TRUE(rawIconImage(twoByTwo.view(8 + 15)).isNull()) << "one pixel byte short";
    // The 25th byte is the first spare one.
    EXPECT_TRUE(rawIconImage(twoByTwo.view(8 + 17)).isNull()) << "one byte more";
    EXPECT_TRUE(rawIconImage(Stored(4, 1, four).view(8 + 12)).isNull()) << "a row short";
    // With no pixels the 8 bytes are exactly what 0 x 1 calls for, so the length gives no ground
    // for refusal, only the side.
    EXPECT_TRUE(rawIconImage(Stored(0, 1, {}).view()).isNull()) << "no width";
    EXPECT_TRUE(rawIconImage(Stored(1, 0, {}).view()).isNull()) << "no height";
    // The 257 pixels match the header, which leaves the side as the only thing wrong.
    EXPECT_TRUE(rawIconImage(Stored(257, 1, std::vector<std::uint32_t>(257)).view()).isNull())
        << "wider than the largest side";
    EXPECT_TRUE(rawIconImage(Stored(1, 257, std::vector<std::uint32_t>(257)).view()).isNull())
        << "taller than the largest side";
    // Sides whose pixel count wraps to 1 in 32-bit arithmetic: 65537 × 65537 = 1 mod 2^32.
    EXPECT_TRUE(rawIconImage(Stored(65537, 65537, one).view()).isNull()) << "sides that overflow";
    EXPECT_FALSE(rawIconImage(Stored(1, 1, one).view()).isNull()) << "the smallest image";
    // Together with the 257 cases this pins the limit at 256 inclusive on both sides.
    EXPECT_FALSE(rawIconImage(Stored(256, 256, largest).view()).isNull()) << "the largest image";
}

} // namespace
