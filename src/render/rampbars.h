#pragma once

#include "render/channelmode.h"
#include "render/color.h"

namespace render {

class Bitmap24;

// A ramp runs over levels 0..255 from black, or from white, to the full channel.
struct Ramp
{
    Channel channel;
    bool fromWhite;
};

// The colour of a ramp at a level 0..255.
ColorValue rampColor(Ramp ramp, int level);

// The six bars beside the plane. Each direction has an inner bar, black to the full channel,
// and an outer bar, white to the full channel. The horizontal bars are 256 × 10 and carry level V
// in column V; the vertical and slider bars are 10 × 256 and carry level V in row V.
struct RampBarSet
{
    Bitmap24 &sliderInner;
    Bitmap24 &horizontalInner;
    Bitmap24 &verticalInner;
    Bitmap24 &sliderOuter;
    Bitmap24 &horizontalOuter;
    Bitmap24 &verticalOuter;
};

// Paints all six bars for the channels that the mode puts on each axis and on the slider.
// ChannelMode::none leaves them untouched.
void paintRampBars(const RampBarSet &bars, ChannelMode mode);

} // namespace render
