/*
 * Works out expected colours, texts and pixel positions as pure functions, with no shared state
 * and no order of calls. A plane pixel's colour comes from the mode's assignment of x, y and
 * slider to the components, and is inverted where the crosshair lies. A bar's colour comes from a
 * table lookup followed by a ramp formula. Components are not clamped, so arguments must lie
 * within 0 to 255.
 */
#include "oracle.h"

#include <array>
#include <cmath>
#include <ostream>

namespace oracle {

namespace {

enum class Ramp { blackToRed, blackToGreen, blackToBlue, whiteToRed, whiteToGreen, whiteToBlue };

// The ramp of each bar, Image3 to Image8, in modes 1, 2 and 3.
constexpr std::array<std::array<Ramp, 6>, 3> rampOfBar = {{
    {Ramp::blackToBlue, Ramp::blackToRed, Ramp::blackToGreen, Ramp::whiteToBlue, Ramp::whiteToRed,
     Ramp::whiteToGreen},
    {Ramp::blackToRed, Ramp::blackToGreen, Ramp::blackToBlue, Ramp::whiteToRed, Ramp::whiteToGreen,
     Ramp::whiteToBlue},
    {Ramp::blackToGreen, Ramp::blackToBlue, Ramp::blackToRed, Ramp::whiteToGreen, Ramp::whiteToBlue,
     Ramp::whiteToRed},
}};

Colour rampColour(Ramp ramp, int v)
{
    switch (ramp) {
    case Ramp::blackToRed:
        return {v, 0, 0};
    case Ramp::blackToGreen:
        return {0, v, 0};
    case Ramp::blackToBlue:
        return {0, 0, v};
    case Ramp::whiteToRed:
        return {255, 255 - v, 255 - v};
    case Ramp::whiteToGreen:
        return {255 - v, 255, 255 - v};
    case Ramp::whiteToBlue:
        return {255 - v, 255 - v, 255};
    }
    return {};
}

Colour inverse(Colour c)
{
    return {255 - c.red, 255 - c.green, 255 - c.blue};
}

} // namespace

QString describe(Colour colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

std::ostream &operator<<(std::ostream &out, Colour colour)
{
    return out << describe(colour).toStdString();
}

QString modeCaption(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("RG(B)");
    case 2:
        return QStringLiteral("GB(R)");
    case 3:
        return QStringLiteral("BR(G)");
    default:
        return {};
    }
}

Colour planeColour(int mode, int slider, int x, int y)
{
    // The slider sets the component that the mode's caption brackets: mode 2, slider 7 at (3, 4)
    // gives (7, 3, 4). Other modes give black.
    switch (mode) {
    case 1:
        return {x, y, slider};
    case 2:
        return {slider, x, y};
    case 3:
        return {y, slider, x};
    default:
        return {};
    }
}

// Four arms, each starting ten pixels from the centre. The lines towards the top and the left
// leave out their end point at row or column 0; those towards the bottom and the right run to
// the last row or column.
bool onCrosshair(int centreX, int centreY, int x, int y)
{
    // Near an edge an arm vanishes by itself: with centreY 5 the upper one would need y from 1 to
    // -5.
    const bool upArm = x == centreX && y >= 1 && y <= centreY - 10;
    const bool downArm = x == centreX && y >= centreY + 10 && y <= 255;
    const bool leftArm = y == centreY && x >= 1 && x <= centreX - 10;
    const bool rightArm = y == centreY && x >= centreX + 10 && x <= 255;
    return upArm || downArm || leftArm || rightArm;
}

Colour shownPlaneColour(int mode, int slider, int centreX, int centreY, int x, int y)
{
    const Colour filled = planeColour(mode, slider, x, y);
    return onCrosshair(centreX, centreY, x, y) ? inverse(filled) : filled;
}

QString decimalText(int component)
{
    return QString::asprintf("%d", component);
}

QString hexText(int component)
{
    return QString::asprintf("%02X", component);
}

QString colourText(Colour colour)
{
    return QString::asprintf("#%02X%02X%02X", colour.red, colour.green, colour.blue);
}

Colour barColour(int mode, int bar, int level)
{
    // Mode 2, bar 6 reads row 1, column 3, whiteToRed; at() throws for a mode or bar outside the
    // table, mode 0 included.
    return rampColour(rampOfBar.at(mode - 1).at(bar - 3), level);
}

int shownPixel(int deviceOffset, int size, int extent)
{
    // Multiplying first keeps the fraction until the division truncates: with size 256 and extent
    // 384, offset 2 gives 512 / 384 = 1.
    return deviceOffset * size / extent;
}

DeviceSpan deviceSpan(int start, int length, double ratio)
{
    // The extent is the difference of two rounded edges, so neighbouring spans meet without gap or
    // overlap: at 1.5, lengths of 1 from 0 and 1 give extents 2 and 1.
    const double from = start * ratio;
    const double to = from + length * ratio;
    const int first = int(std::floor(from + 0.5));
    return {first, int(std::floor(to + 0.5)) - first};
}

} // namespace oracle
