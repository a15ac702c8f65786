/*
 * Checks the six ramp bars that accompany the colour plane, each running from black or white to a
 * full channel over 256 levels. A table written out here says which ramp each bar carries in each
 * mode, and rampComponents computes its colour without the library. Bars owns the six bitmaps,
 * hands them to paintRampBars as a set and reads them back by level, whichever way a bar lies.
 * Separate samples and a table of packed values back this up with plain numbers.
 */
#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/channelmode.h"
#include "render/rampbars.h"

#include <gtest/gtest.h>

using namespace render;

namespace {

// What each bar shows per mode, and the ramps' components at level V, as the design lays them out.
enum Bar { image3, image4, image5, image6, image7, image8 };
// The first word is the colour at level 0, the second the channel that is full at level 255.
enum RampName { blackRed, blackGreen, blackBlue, whiteRed, whiteGreen, whiteBlue };

// Rows are the modes in the order redGreen, greenBlue, blueRed; columns follow Bar, so the order
// of both enums matters. In each row the last three entries are the white counterparts of the
// first three, in the same order.
constexpr RampName rampsByMode[3][6] = {
    {blackBlue, blackRed, blackGreen, whiteBlue, whiteRed, whiteGreen},
    {blackRed, blackGreen, blackBlue, whiteRed, whiteGreen, whiteBlue},
    {blackGreen, blackBlue, blackRed, whiteGreen, whiteBlue, whiteRed},
};

// Black ramps raise one channel with the level. White ramps keep that channel at 255 and lower the
// other two: whiteRed at level 128 gives (255, 127, 127).
Rgb rampComponents(RampName ramp, int v)
{
    const auto level = static_cast<std::uint8_t>(v);
    const auto fade = static_cast<std::uint8_t>(255 - v);
    switch (ramp) {
    case blackRed:
        return {level, 0, 0};
    case blackGreen:
        return {0, level, 0};
    case blackBlue:
        return {0, 0, level};
    case whiteRed:
        return {255, fade, fade};
    case whiteGreen:
        return {fade, 255, fade};
    // Leaves the switch for the return after it, so that the function returns a value on every
    // path.
    case whiteBlue:
        break;
    }
    return {fade, fade, 255};
}

// Must agree with the bitmap sizes in Bars: image4 and image7 are 256 wide and 10 high, the others
// 10 wide and 256 high.
bool isHorizontal(Bar bar)
{
    return bar == image4 || bar == image7;
}

struct Bars
{
    Bitmap24 images[6] = {{10, 256}, {256, 10}, {10, 256}, {10, 256}, {256, 10}, {10, 256}};

    // The order of the braces assigns each bitmap its bar. The painting is read back from images,
    // so the set has to lead to these bitmaps, and the Bars object must outlive its use.
    RampBarSet set()
    {
        return {images[image3], images[image4], images[image5],
                images[image6], images[image7], images[image8]};
    }
    // Turns level and across into x and y: the level runs along x in a horizontal bar and along y,
    // top down, in a vertical one. Level must stay within 0 to 255 and across within 0 to 9.
    Rgb at(Bar bar, int level, int across) const
    {
        return isHorizontal(bar) ? pixelBytes(images[bar], level, across)
                                 : pixelBytes(images[bar], across, level);
    }
};

} // namespace

class RampBarsByMode : public testing::TestWithParam<ChannelMode>
{
};

TEST_P(RampBarsByMode, EveryBarCarriesItsRampAcrossItsWholeThickness)
{
    const ChannelMode mode = GetParam();
    Bars bars;
    // Gives the bars a varied background, so a pixel the painting skips keeps a wrong colour, even
    // where the ramp itself is black.
    for (Bitmap24 &image : bars.images)
        fillWithDistinctPixels(image);
    paintRampBars(bars.set(), mode);

    for (int bar = image3; bar <= image8; ++bar) {
        // The table starts with the first real mode, hence the 1 taken off. ChannelMode::none has
        // no row and must not be added to this suite's values.
        const RampName ramp = rampsByMode[static_cast<int>(mode) - 1][bar];
        for (int level = 0; level < 256; ++level)
            for (int across = 0; across < 10; ++across)
                ASSERT_EQ(bars.at(Bar(bar), level, across), rampComponents(ramp, level))
                    << "Image" << bar + 3 << " level " << level << " across " << across;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RampBarsByMode,
                         testing::Values(ChannelMode::redGreen, ChannelMode::greenBlue,
                                         ChannelMode::blueRed));

// A bar, a level and the colour written as plain numbers, so these samples do not depend on
// rampsByMode or rampComponents being right.
struct BarPixelCase
{
    ChannelMode mode;
    Bar bar;
    int level;
    Rgb expected;
};

class RampBarPixel : public testing::TestWithParam<BarPixelCase>
{
};

TEST_P(RampBarPixel, MatchesTheLaidOutColour)
{
    const BarPixelCase &c = GetParam();
    Bars bars;
    paintRampBars(bars.set(), c.mode);
    EXPECT_EQ(bars.at(c.bar, c.level, 0), c.expected);
    // Levels are sampled at both edges of the thickness, 0 and 9, to catch a bar painted only part
    // of the way across.
    EXPECT_EQ(bars.at(c.bar, c.level, 9), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RampBarPixel,
    testing::Values(BarPixelCase{ChannelMode::redGreen, image4, 0, {0, 0, 0}},
                    BarPixelCase{ChannelMode::redGreen, image4, 255, {255, 0, 0}},
                    BarPixelCase{ChannelMode::redGreen, image7, 0, {255, 255, 255}},
                    BarPixelCase{ChannelMode::redGreen, image7, 128, {255, 127, 127}},
                    BarPixelCase{ChannelMode::redGreen, image7, 255, {255, 0, 0}},
                    BarPixelCase{ChannelMode::redGreen, image6, 0, {255, 255, 255}},
                    BarPixelCase{ChannelMode::redGreen, image6, 255, {0, 0, 255}},
                    BarPixelCase{ChannelMode::greenBlue, image5, 255, {0, 0, 255}},
                    BarPixelCase{ChannelMode::greenBlue, image8, 0, {255, 255, 255}},
                    BarPixelCase{ChannelMode::greenBlue, image8, 255, {0, 0, 255}},
                    BarPixelCase{ChannelMode::greenBlue, image3, 100, {100, 0, 0}},
                    BarPixelCase{ChannelMode::blueRed, image6, 255, {0, 255, 0}},
                    BarPixelCase{ChannelMode::blueRed, image7, 255, {0, 0, 255}},
                    BarPixelCase{ChannelMode::blueRed, image5, 255, {255, 0, 0}}));

TEST(RampBars, NoModeLeavesTheBarsUntouched)
{
    Bars bars;
    for (Bitmap24 &image : bars.images)
        fillWithDistinctPixels(image);
    // The copy has to be taken after the fill and before the call, as it is the only record of
    // what the bars held.
    const Bars before = bars;
    paintRampBars(bars.set(), ChannelMode::none);
    for (int bar = image3; bar <= image8; ++bar)
        EXPECT_EQ(bars.images[bar], before.images[bar]);
}

// A ramp, a level and its packed colour. The flag in the ramp is false for one that starts at
// black and true for one that starts at white.
struct RampColorCase
{
    Ramp ramp;
    int level;
    ColorValue value;
};

class RampColors : public testing::TestWithParam<RampColorCase>
{
};

TEST_P(RampColors, AreTheTabledColourValues)
{
    EXPECT_EQ(rampColor(GetParam().ramp, GetParam().level), GetParam().value);
}

// White ramps start at 16777215 and lose the level in the two other channels. For red those are
// green and blue, 256 + 65536 = 65792 a level; for green 1 + 65536; for blue 1 + 256 = 257. Blue
// at 255 loses 65535, which leaves 0xFF0000.
INSTANTIATE_TEST_SUITE_P(
    Table, RampColors,
    testing::Values(RampColorCase{{Channel::red, false}, 200, 200},
                    RampColorCase{{Channel::green, false}, 200, 200 * 256},
                    RampColorCase{{Channel::blue, false}, 200, 200 * 65536},
                    RampColorCase{{Channel::red, true}, 0, 16777215},
                    RampColorCase{{Channel::red, true}, 200, 16777215 - 200 * 65792},
                    RampColorCase{{Channel::green, true}, 200, 16777215 - 200 - 200 * 65536},
                    RampColorCase{{Channel::blue, true}, 200, 16777215 - 200 * 257},
                    RampColorCase{{Channel::blue, true}, 255, 0xFF0000}));
