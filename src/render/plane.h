#pragma once

#include "render/color.h"

namespace render {

class Bitmap24;

// Which channel runs along the plane's axes and which one the third slider holds.
// The numbers are those of the three mode buttons; none stands for no button checked.
enum class ChannelMode {
    none = 0,
    redGreen = 1,  // "RG(B)": red across, green down, blue on the slider
    greenBlue = 2, // "GB(R)": green across, blue down, red on the slider
    blueRed = 3,   // "BR(G)": blue across, red down, green on the slider
};

struct ChannelAxes
{
    Channel horizontal;
    Channel vertical;
    Channel slider;
};

// Throws std::invalid_argument for ChannelMode::none, which has no axes.
ChannelAxes axesOf(ChannelMode mode);

// The mode from the three buttons' checked flags, tested in order so that a later checked
// button overrides an earlier one; none when no button is checked.
ChannelMode modeFromChecked(bool first, bool second, bool third);

// Writes every pixel of the 256 × 256 plane: column x carries x in the horizontal channel, row y
// carries y in the vertical channel, and every pixel the low 8 bits of sliderPosition in the
// slider channel. ChannelMode::none leaves the plane untouched. Throws std::invalid_argument
// for a bitmap of another size.
void fillPlane(Bitmap24 &plane, ChannelMode mode, int sliderPosition);

} // namespace render
