#pragma once

#include "render/channelmode.h"

namespace render {

class Bitmap24;

// Writes every pixel of the 256 × 256 plane: column x carries x in the horizontal channel, row y
// carries y in the vertical channel, and every pixel the low 8 bits of sliderPosition in the
// slider channel. ChannelMode::none leaves the plane untouched. Throws std::invalid_argument
// for a bitmap of another size.
void fillPlane(Bitmap24 &plane, ChannelMode mode, int sliderPosition);

} // namespace render
