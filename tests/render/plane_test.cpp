/*
 * Checks how the three buttons choose a channel mode and how that mode and the slider fill the
 * colour plane. Two channels follow x and y and the third holds the slider value; the tests look
 * at single pixels first and then at the whole plane. Refilling must wipe out a crosshair, no mode
 * must change nothing, and a bitmap of another size must be refused.
 */
#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/channelmode.h"
#include "render/crosshair.h"
#include "render/plane.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

using namespace render;

// The checked state of the three buttons and the mode that must come of it. The table holds all
// eight combinations.
struct ModeRuleCase
{
    bool first, second, third;
    ChannelMode mode;
};

class ModeRule : public testing::TestWithParam<ModeRuleCase>
{
};

// The third button outranks the second and the second the first, so first and second together give
// greenBlue. With none checked the mode is none.
TEST_P(ModeRule, LaterCheckedButtonWins)
{
    const ModeRuleCase &c = GetParam();
    EXPECT_EQ(modeFromChecked(c.first, c.second, c.third), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ModeRule,
                         testing::Values(ModeRuleCase{false, false, false, ChannelMode::none},
                                         ModeRuleCase{true, false, false, ChannelMode::redGreen},
                                         ModeRuleCase{false, true, false, ChannelMode::greenBlue},
                                         ModeRuleCase{false, false, true, ChannelMode::blueRed},
                                         ModeRuleCase{true, true, false, ChannelMode::greenBlue},
                                         ModeRuleCase{true, false, true, ChannelMode::blueRed},
                                         ModeRuleCase{false, true, true, ChannelMode::blueRed},
                                         ModeRuleCase{true, true, true, ChannelMode::blueRed}));

TEST(ChannelAxes, NoModeHasNoAxes)
{
    // Without a mode there are no axes to return, so the call throws, whereas fillPlane takes the
    // same mode and leaves its bitmap alone.
    EXPECT_THROW(axesOf(ChannelMode::none), std::invalid_argument);
}

// One pixel of a filled plane. The samples mostly use different values for x, y and the slider, so
// that swapped channels show.
struct PlanePixelCase
{
    ChannelMode mode;
    int slider;
    int x, y;
    Rgb expected;
};

class PlanePixel : public testing::TestWithParam<PlanePixelCase>
{
};

TEST_P(PlanePixel, HasTheModesChannels)
{
    const PlanePixelCase &c = GetParam();
    Bitmap24 plane(planeSize, planeSize);
    fillPlane(plane, c.mode, c.slider);
    EXPECT_EQ(pixelBytes(plane, c.x, c.y), c.expected);
}

// Mode 1: red = x, green = y, blue = s. Mode 2: red = s, green = x, blue = y.
// Mode 3: red = y, green = s, blue = x.
INSTANTIATE_TEST_SUITE_P(
    Corners, PlanePixel,
    testing::Values(PlanePixelCase{ChannelMode::redGreen, 0, 0, 0, {0, 0, 0}},
                    PlanePixelCase{ChannelMode::redGreen, 0, 255, 0, {255, 0, 0}},
                    PlanePixelCase{ChannelMode::redGreen, 0, 0, 255, {0, 255, 0}},
                    PlanePixelCase{ChannelMode::redGreen, 0, 255, 255, {255, 255, 0}},
                    PlanePixelCase{ChannelMode::redGreen, 9, 246, 10, {246, 10, 9}},
                    PlanePixelCase{ChannelMode::greenBlue, 128, 10, 20, {128, 10, 20}},
                    PlanePixelCase{ChannelMode::greenBlue, 1, 245, 11, {1, 245, 11}},
                    PlanePixelCase{ChannelMode::greenBlue, 255, 255, 0, {255, 255, 0}},
                    PlanePixelCase{ChannelMode::blueRed, 255, 255, 0, {0, 255, 255}},
                    PlanePixelCase{ChannelMode::blueRed, 255, 0, 255, {255, 255, 0}},
                    PlanePixelCase{ChannelMode::blueRed, 10, 15, 16, {16, 10, 15}}));

// Only the low 8 bits of the slider's position count.
INSTANTIATE_TEST_SUITE_P(
    SliderLowByte, PlanePixel,
    testing::Values(PlanePixelCase{ChannelMode::redGreen, 256 + 7, 3, 4, {3, 4, 7}},
                    PlanePixelCase{ChannelMode::greenBlue, -1, 3, 4, {255, 3, 4}}));

// A mode and a slider position. The position must lie in 0 to 255 here, because the suite compares
// it directly with a colour byte.
struct FillCase
{
    ChannelMode mode;
    int slider;
};

class PlaneFill : public testing::TestWithParam<FillCase>
{
};

TEST_P(PlaneFill, GivesEveryColourOnceWithTheSliderValueInTheSliderChannel)
{
    const auto [mode, slider] = GetParam();
    Bitmap24 plane(planeSize, planeSize);
    fillPlane(plane, mode, slider);

    // With one channel fixed, the other two allow 256 × 256 = 65536 colours, as many as the plane
    // has pixels. Finding that many different values therefore proves that each combination
    // appears exactly once.
    std::set<ColorValue> colours;
    for (int y = 0; y < planeSize; ++y) {
        for (int x = 0; x < planeSize; ++x) {
            const Rgb c = pixelBytes(plane, x, y);
            // The slider's channel is the one that neither axis uses: blue for redGreen, red for
            // greenBlue and green for blueRed.
            const std::uint8_t sliderComponent = mode == ChannelMode::redGreen    ? c.blue
                                                 : mode == ChannelMode::greenBlue ? c.red
                                                                                  : c.green;
            ASSERT_EQ(sliderComponent, slider) << x << ", " << y;
            colours.insert(toColorValue(c));
        }
    }
    EXPECT_EQ(colours.size(), 65536u);
}

// The first fill starts from a new bitmap, the second from one already painted and marked. Equal
// results show that a fill overwrites every pixel and depends on nothing left in the bitmap.
TEST_P(PlaneFill, IsRepeatableAndWipesACrosshair)
{
    const auto [mode, slider] = GetParam();
    Bitmap24 fresh(planeSize, planeSize);
    fillPlane(fresh, mode, slider);

    Bitmap24 again = fresh;
    toggleCrosshair(again, 100, 50);
    // Makes sure the crosshair really changed the plane; otherwise the final comparison would hold
    // even if the second fill did nothing.
    ASSERT_NE(again, fresh);
    fillPlane(again, mode, slider);
    EXPECT_EQ(again, fresh);
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndSliders, PlaneFill,
    testing::Values(FillCase{ChannelMode::redGreen, 0}, FillCase{ChannelMode::redGreen, 255},
                    FillCase{ChannelMode::greenBlue, 1}, FillCase{ChannelMode::greenBlue, 128},
                    FillCase{ChannelMode::blueRed, 10}, FillCase{ChannelMode::blueRed, 255}));

TEST(PlaneFill, NoModeLeavesThePlaneUntouched)
{
    Bitmap24 plane(planeSize, planeSize);
    // Distinct pixels make any write visible; on a new, all-black bitmap a stray black write would
    // pass unnoticed.
    fillWithDistinctPixels(plane);
    const Bitmap24 before = plane;
    fillPlane(plane, ChannelMode::none, 77);
    EXPECT_EQ(plane, before);
}

// Each bitmap is wrong in one dimension by one pixel, so both the width and the height have to be
// checked, and for equality: too large is refused like too small.
TEST(PlaneFill, RejectsABitmapOfAnotherSize)
{
    Bitmap24 small(255, 256);
    EXPECT_THROW(fillPlane(small, ChannelMode::redGreen, 0), std::invalid_argument);
    Bitmap24 tall(256, 257);
    EXPECT_THROW(fillPlane(tall, ChannelMode::redGreen, 0), std::invalid_argument);
}
