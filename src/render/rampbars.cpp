/*
 * Paints the ramp bars as one-pixel strips, one per level. paintRampBars gets the channels from
 * axesOf, and paintBar asks rampColor for each strip's colour and hands it to fillRect, which
 * clips it to the bar.
 */
#include "render/rampbars.h"

#include "render/bitmap.h"

namespace render {

namespace {

// Wider than any bar is thick; the excess is clipped.
constexpr int stripLength = 11;

enum class Direction { across, down };

// The colour value of level 1 in the channel alone.
ColorValue channelUnit(Channel channel)
{
    return toColorValue(
        {channel == Channel::red, channel == Channel::green, channel == Channel::blue});
}

void paintBar(Bitmap24 &bar, Direction direction, Ramp ramp)
{
    for (int level = 0; level < planeSize; ++level) {
        const Rect strip = direction == Direction::across ? Rect{level, 0, level + 1, stripLength}
                                                          : Rect{0, level, stripLength, level + 1};
        fillRect(bar, strip, rampColor(ramp, level));
    }
}

} // namespace

// Works on all three packed bytes at once; for levels 0 to 255 no byte carries or borrows. From
// white, the other two channels fall together: red at level 255 subtracts 0xFFFF00 from white,
// leaving 0x0000FF.
ColorValue rampColor(Ramp ramp, int level)
{
    const ColorValue unit = channelUnit(ramp.channel);
    const auto v = static_cast<ColorValue>(level);
    if (ramp.fromWhite)
        return white - v * (0x010101 - unit);
    return v * unit;
}

void paintRampBars(const RampBarSet &bars, ChannelMode mode)
{
    // Must precede axesOf, which throws for none.
    if (mode == ChannelMode::none)
        return;
    const ChannelAxes axes = axesOf(mode);
    paintBar(bars.sliderInner, Direction::down, {axes.slider, false});
    paintBar(bars.horizontalInner, Direction::across, {axes.horizontal, false});
    paintBar(bars.verticalInner, Direction::down, {axes.vertical, false});
    paintBar(bars.sliderOuter, Direction::down, {axes.slider, true});
    paintBar(bars.horizontalOuter, Direction::across, {axes.horizontal, true});
    paintBar(bars.verticalOuter, Direction::down, {axes.vertical, true});
}

} // namespace render
