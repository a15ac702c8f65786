/*
 * Checks that toggling a crosshair inverts exactly the pixels of its arms, that a second toggle
 * undoes the first, and that the reported area holds every changed pixel. Most tests copy a plane
 * of distinct pixels, toggle one copy and compare the two byte by byte. The expected arms are
 * written out as runs of pixels, independent of the library's own arithmetic. Centres off the
 * plane, extreme integers and a bitmap smaller than the plane are covered too.
 */
#include "pixel_bytes.h"
#include "render/bitmap.h"
#include "render/channelmode.h"
#include "render/crosshair.h"
#include "render/plane.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

using namespace render;

namespace {

// A run of pixels in one column (fixed = x) or one row (fixed = y), both ends included.
struct Run
{
    bool column;
    int fixed;
    int first, last;
};

// Expands runs into a set of (x, y) pairs. A pixel where a column and a row run cross is held
// once, so a shape says only whether a pixel is covered, not how often.
std::set<std::pair<int, int>> pixelsOf(const std::vector<Run> &runs)
{
    std::set<std::pair<int, int>> pixels;
    // Both ends are included, so a run such as 255 to 255 gives one pixel.
    for (const Run &run : runs)
        for (int i = run.first; i <= run.last; ++i)
            pixels.insert(run.column ? std::pair{run.fixed, i} : std::pair{i, run.fixed});
    return pixels;
}

// The casts are needed because 255 - c.red is an int, which may not narrow to a byte inside
// braces.
Rgb inverted(Rgb c)
{
    return {static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
            static_cast<std::uint8_t>(255 - c.blue)};
}

// Counts the pixels that differ between the two bitmaps. Inversion changes every pixel it touches,
// since 255 - c never equals c for a whole number, so no inverted pixel is missed. The loops
// follow the size of the second bitmap, so the first must be at least as large.
int invertedPixelCount(const Bitmap24 &before, const Bitmap24 &after)
{
    int count = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            count += pixelBytes(before, x, y) != pixelBytes(after, x, y);
    return count;
}

// The x and y bytes alone tell the pixels of a plane apart, so a write to the wrong place cannot
// go unseen.
Bitmap24 distinctPlane()
{
    Bitmap24 plane(planeSize, planeSize);
    fillWithDistinctPixels(plane);
    return plane;
}

} // namespace

// A centre and the complete list of runs its crosshair inverts; every pixel outside them must keep
// its colour.
struct ShapeCase
{
    int x, y;
    std::vector<Run> covered;
};

class CrosshairShape : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(CrosshairShape, InvertsExactlyItsArms)
{
    const ShapeCase &c = GetParam();
    const Bitmap24 before = distinctPlane();
    Bitmap24 plane = before;
    toggleCrosshair(plane, c.x, c.y);

    const auto covered = pixelsOf(c.covered);
    for (int y = 0; y < planeSize; ++y) {
        for (int x = 0; x < planeSize; ++x) {
            const Rgb original = pixelBytes(before, x, y);
            // Pixels outside the arms are compared as well, so an arm that is too long fails just
            // as one that is too short.
            const Rgb expected = covered.contains({x, y}) ? inverted(original) : original;
            ASSERT_EQ(pixelBytes(plane, x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// Arms leave out the pixels less than 10 from the centre and also index 0: centre 128 gives 1 to
// 118 and 138 to 255. At (11, 245) the short ends shrink to one pixel each, column 1 and row 255.
// At (300, 100) the column is off the plane and the gap lies beyond the right edge, so the row arm
// is whole.
INSTANTIATE_TEST_SUITE_P(
    Centres, CrosshairShape,
    testing::Values(
        ShapeCase{0, 0, {{true, 0, 10, 255}, {false, 0, 10, 255}}},
        ShapeCase{128,
                  128,
                  {{true, 128, 1, 118},
                   {true, 128, 138, 255},
                   {false, 128, 1, 118},
                   {false, 128, 138, 255}}},
        ShapeCase{255, 255, {{true, 255, 1, 245}, {false, 255, 1, 245}}},
        ShapeCase{
            11,
            245,
            {{true, 11, 1, 235}, {true, 11, 255, 255}, {false, 245, 1, 1}, {false, 245, 21, 255}}},
        ShapeCase{300, 100, {{false, 100, 1, 255}}}, ShapeCase{-1, -1, {}}));

struct CountCase
{
    int x, y;
    int inverted;
};

class CrosshairCount : public testing::TestWithParam<CountCase>
{
};

TEST_P(CrosshairCount, InvertsThisManyPixels)
{
    const Bitmap24 before = distinctPlane();
    Bitmap24 plane = before;
    toggleCrosshair(plane, GetParam().x, GetParam().y);
    EXPECT_EQ(invertedPixelCount(before, plane), GetParam().inverted);
}

// An arm line has 255 pixels, 1 to 255, less the part of the 19-pixel gap that falls on them. A
// full gap leaves 236 on each line, 472 together. At (0, 0) the gap takes only 1 to 9, leaving 246
// twice, 492; at (9, 128) it takes 18 from the row and 19 from the column, leaving 237 + 236 =
// 473.
INSTANTIATE_TEST_SUITE_P(Centres, CrosshairCount,
                         testing::Values(CountCase{10, 10, 472}, CountCase{246, 246, 472},
                                         CountCase{10, 246, 472}, CountCase{128, 20, 472},
                                         CountCase{0, 0, 492}, CountCase{5, 5, 482},
                                         CountCase{9, 128, 473}, CountCase{247, 128, 473},
                                         CountCase{255, 255, 490}, CountCase{0, 255, 491}));

class CrosshairTwice : public testing::TestWithParam<std::pair<int, int>>
{
};

// Inversion is its own inverse, 255 - (255 - c) = c, provided each toggle touches a pixel just
// once.
TEST_P(CrosshairTwice, RestoresEveryByte)
{
    const auto [x, y] = GetParam();
    const Bitmap24 before = distinctPlane();
    Bitmap24 plane = before;
    toggleCrosshair(plane, x, y);
    toggleCrosshair(plane, x, y);
    EXPECT_EQ(plane, before);
}

// The INT_MIN and INT_MAX centres guard the arithmetic around the centre: stepping 10 away from
// them in plain int would overflow.
INSTANTIATE_TEST_SUITE_P(AnyCentre, CrosshairTwice,
                         testing::Values(std::pair{0, 0}, std::pair{128, 128}, std::pair{255, 0},
                                         std::pair{-1, -1}, std::pair{256, 256},
                                         std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, INT_MAX},
                                         std::pair{INT_MIN, 5}, std::pair{5, INT_MAX}));

class CrosshairArea : public testing::TestWithParam<std::pair<int, int>>
{
};

// Checks one direction only: a changed pixel must lie in the area, but the area may hold unchanged
// pixels, such as those in the gap around the centre.
TEST_P(CrosshairArea, HoldsEveryPixelAToggleChanges)
{
    const auto [x, y] = GetParam();
    const Bitmap24 before = distinctPlane();
    Bitmap24 plane = before;
    toggleCrosshair(plane, x, y);
    const auto area = crosshairArea(x, y);
    const auto inArea = [&](int px, int py) {
        for (const Rect &r : area)
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom)
                return true;
        return false;
    };
    for (int py = 0; py < planeSize; ++py) {
        for (int px = 0; px < planeSize; ++px) {
            const bool changed = pixelBytes(plane, px, py) != pixelBytes(before, px, py);
            ASSERT_TRUE(!changed || inArea(px, py)) << "pixel " << px << ", " << py;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Centres, CrosshairArea,
                         testing::Values(std::pair{0, 0}, std::pair{128, 20}, std::pair{255, 255},
                                         std::pair{300, 100}, std::pair{100, -5}));

TEST(CrosshairArea, IsTheColumnAndTheRowThroughTheCentre)
{
    const auto [column, row] = crosshairArea(40, 200);
    EXPECT_EQ((std::array{column.left, column.top, column.right, column.bottom}),
              (std::array{40, 0, 41, 256}));
    EXPECT_EQ((std::array{row.left, row.top, row.right, row.bottom}),
              (std::array{0, 200, 256, 201}));
    // Off the plane both rectangles must be empty, written as right not beyond left and bottom not
    // beyond top, which leaves their exact coordinates open.
    const auto [offColumn, offRow] = crosshairArea(256, -1);
    EXPECT_TRUE(offColumn.right <= offColumn.left && offRow.bottom <= offRow.top);
}

TEST(Crosshair, ShowsTheInverseOfThePlaneBeneath)
{
    Bitmap24 plane(planeSize, planeSize);
    // In this mode red is x, green is y and blue is the slider, here 0. Pixel (200, 128) is
    // therefore (200, 128, 0), and its inverse is (55, 127, 255).
    fillPlane(plane, ChannelMode::redGreen, 0);
    toggleCrosshair(plane, 128, 128);
    EXPECT_EQ(pixelBytes(plane, 128, 1), (Rgb{127, 254, 255}));
    EXPECT_EQ(pixelBytes(plane, 200, 128), (Rgb{55, 127, 255}));
    EXPECT_EQ(pixelBytes(plane, 128, 128), (Rgb{128, 128, 0})) << "the centre stays as it is";
}

TEST(Crosshair, StaysInsideASmallerBitmap)
{
    Bitmap24 small(20, 12);
    fillWithDistinctPixels(small);
    const Bitmap24 before = small;
    // The gap covers rows up to 10 and columns from 6, so only row 11 is left of the column arm
    // and columns 1 to 5 of the row arm. The arms have to end at the bitmap's own edges, not at
    // those of a full plane.
    toggleCrosshair(small, 15, 1);
    EXPECT_EQ(invertedPixelCount(before, small), 1 + 5) << "row 11 of column 15, columns 1 to 5";
    toggleCrosshair(small, 15, 1);
    EXPECT_EQ(small, before);
}
