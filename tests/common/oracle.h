#pragma once

// What the window must show, worked out from the colour picker's rules written out plainly: the
// mode table, the crosshair's four arms, the readout's number forms, the ramp table and the
// enlargement on a scaled display. Nothing here calls the program's own code, so a test that
// compares the window with these functions cannot agree with a fault by sharing it.

#include <QString>
#include <iosfwd>

namespace oracle {

struct Colour
{
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(Colour, Colour) = default;
};

QString describe(Colour colour); // "(red, green, blue)"
// The same, for the messages of GoogleTest's checks.
std::ostream &operator<<(std::ostream &out, Colour colour);

inline constexpr int planeSize = 256;

// Modes 1 "RG(B)", 2 "GB(R)", 3 "BR(G)"; 0 (no button checked) has the empty caption.
QString modeCaption(int mode);

// Pixel (x, y) of the plane filled for a mode and a third-slider value, crosshair not drawn.
Colour planeColour(int mode, int slider, int x, int y);

// Whether the crosshair centred on (centreX, centreY) inverts pixel (x, y).
bool onCrosshair(int centreX, int centreY, int x, int y);

// Pixel (x, y) of the plane as the window must show it: the fill with the crosshair drawn once.
Colour shownPlaneColour(int mode, int slider, int centreX, int centreY, int x, int y);

QString decimalText(int component); // "0" to "255"
QString hexText(int component);     // "00" to "FF"
QString colourText(Colour colour);  // "#" and the three hexadecimal forms

// The ramp bars, numbered as their controls: 3 to 8 (Image3 to Image8). `level` is the row of an
// upright bar or the column of a lying one.
Colour barColour(int mode, int bar, int level);

// Where a control `length` logical pixels long, starting `start` logical pixels into the window,
// shows on a display of device pixel ratio `ratio`: Qt fills a device pixel when its centre lies
// past the scaled start and not past the scaled end, so each edge rounds to the nearest device
// pixel boundary, halves upwards. Give the ratio as Qt reports it.
struct DeviceSpan
{
    int first = 0;
    int extent = 0;
};
DeviceSpan deviceSpan(int start, int length, double ratio);

// A picture `size` pixels long enlarged to `extent` device pixels: the picture pixel shown at
// device offset `deviceOffset` (0 <= deviceOffset < extent).
int shownPixel(int deviceOffset, int size, int extent);

} // namespace oracle
