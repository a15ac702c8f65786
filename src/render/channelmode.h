#pragma once

#include "render/color.h"

namespace render {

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

} // namespace render
