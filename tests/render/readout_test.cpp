/*
 * Checks the texts that show a colour's components, in decimal and in hexadecimal. Each table row
 * holds one colour and its six expected texts, and a single test compares them all. The row's
 * hexadecimal texts also form its test name, so a failure can be traced to its colour at once.
 */
#include "render/readout.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace render;

// A colour with the decimal and hexadecimal text of each component. The order of the members
// matters, since the rows below fill them by position.
struct ReadoutCase
{
    Rgb color;
    const char *red;
    const char *green;
    const char *blue;
    const char *redHex;
    const char *greenHex;
    const char *blueHex;
};

// A failing row names its colour and the texts it expects, not the row's raw bytes.
void PrintTo(const ReadoutCase &c, std::ostream *out)
{
    *out << "red " << int(c.color.red) << ", green " << int(c.color.green) << ", blue "
         << int(c.color.blue) << " -> " << c.red << " " << c.green << " " << c.blue << " "
         << c.redHex << " " << c.greenHex << " " << c.blueHex;
}

// Rows named by their hexadecimal forms, as in Components/Readout.WritesDecimalAndHex/FF0800.
std::string caseName(const testing::TestParamInfo<ReadoutCase> &info)
{
    // The first text becomes a std::string because two plain char pointers cannot be added.
    // GoogleTest needs the names within a suite to be unique, so no colour may appear in two rows.
    return std::string(info.param.redHex) + info.param.greenHex + info.param.blueHex;
}

class Readout : public testing::TestWithParam<ReadoutCase>
{
};

TEST_P(Readout, WritesDecimalAndHex)
{
    const ReadoutCase &c = GetParam();
    // Decimal texts carry no leading zeros: 8 is written as 8, and 0 as a single 0.
    EXPECT_EQ(decimalText(c.color.red), c.red);
    EXPECT_EQ(decimalText(c.color.green), c.green);
    EXPECT_EQ(decimalText(c.color.blue), c.blue);
    // Hexadecimal texts always have two digits, in capitals: 10 becomes 0A and 171 becomes AB.
    EXPECT_EQ(hexText(c.color.red), c.redHex);
    EXPECT_EQ(hexText(c.color.green), c.greenHex);
    EXPECT_EQ(hexText(c.color.blue), c.blueHex);
}

// The values sit where the texts change form: 9 to 10 and 99 to 100 add a decimal digit, 15 to 16
// goes from 0F to 10, and 0 and 255 are the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    Components, Readout,
    testing::Values(ReadoutCase{{0, 0, 0}, "0", "0", "0", "00", "00", "00"},
                    ReadoutCase{{255, 8, 0}, "255", "8", "0", "FF", "08", "00"},
                    ReadoutCase{{10, 171, 205}, "10", "171", "205", "0A", "AB", "CD"},
                    ReadoutCase{{255, 128, 0}, "255", "128", "0", "FF", "80", "00"},
                    ReadoutCase{{9, 15, 16}, "9", "15", "16", "09", "0F", "10"},
                    ReadoutCase{{99, 100, 254}, "99", "100", "254", "63", "64", "FE"},
                    ReadoutCase{{255, 255, 255}, "255", "255", "255", "FF", "FF", "FF"}),
    caseName);
