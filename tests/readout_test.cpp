/*
 * Checks the texts that the rendering library writes for a colour: each component in decimal and
 * in hexadecimal, and the whole colour as one string. Each table row holds a colour with its seven
 * expected texts, and one parameterised test body runs once for each row.
 */
#include "render/readout.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace render;

struct ReadoutCase
{
    Rgb color;
    const char *red;
    const char *green;
    const char *blue;
    const char *redHex;
    const char *greenHex;
    const char *blueHex;
    const char *text;
};

// A failing row names its colour and the texts it expects, not the row's raw bytes.
void PrintTo(const ReadoutCase &c, std::ostream *out)
{
    *out << "red " << int(c.color.red) << ", green " << int(c.color.green) << ", blue "
         << int(c.color.blue) << " -> " << c.red << " " << c.green << " " << c.blue << " "
         << c.redHex << " " << c.greenHex << " " << c.blueHex << " " << c.text;
}

// Rows named by their colour text, as in Readout/WritesDecimalHexAndColorText/FF0800.
std::string caseName(const testing::TestParamInfo<ReadoutCase> &info)
{
    // Skips the leading '#', which GoogleTest doesn't allow in a test name: "#FF0800" gives
    // FF0800. Names must be unique, so no two rows may share a colour text.
    return std::string(info.param.text + 1);
}

class Readout : public testing::TestWithParam<ReadoutCase>
{
};

TEST_P(Readout, WritesDecimalHexAndColorText)
{
    const ReadoutCase &c = GetParam();
    EXPECT_EQ(decimalText(c.color.red), c.red);
    EXPECT_EQ(decimalText(c.color.green), c.green);
    EXPECT_EQ(decimalText(c.color.blue), c.blue);
    EXPECT_EQ(hexText(c.color.red), c.redHex);
    EXPECT_EQ(hexText(c.color.green), c.greenHex);
    EXPECT_EQ(hexText(c.color.blue), c.blueHex);
    EXPECT_EQ(colorText(c.color), c.text);
}

// The values sit where the width of a text changes: 9 and 10, 99 and 100 in decimal, 15 and 16 in
// hexadecimal. Decimal has no padding, while hexadecimal keeps two capital digits, so 10 gives
// "10" and "0A".
INSTANTIATE_TEST_SUITE_P(
    Components, Readout,
    testing::Values(ReadoutCase{{0, 0, 0}, "0", "0", "0", "00", "00", "00", "#000000"},
                    ReadoutCase{{255, 8, 0}, "255", "8", "0", "FF", "08", "00", "#FF0800"},
                    ReadoutCase{{10, 171, 205}, "10", "171", "205", "0A", "AB", "CD", "#0AABCD"},
                    ReadoutCase{{255, 128, 0}, "255", "128", "0", "FF", "80", "00", "#FF8000"},
                    ReadoutCase{{9, 15, 16}, "9", "15", "16", "09", "0F", "10", "#090F10"},
                    ReadoutCase{{99, 100, 254}, "99", "100", "254", "63", "64", "FE", "#6364FE"},
                    ReadoutCase{{255, 255, 255}, "255", "255", "255", "FF", "FF", "FF", "#FFFFFF"}),
    caseName);
