/*
 * Turns the three button states into a mode, and a mode into a cyclic assignment of the channels
 * to the plane's two axes and the slider.
 */
#include "render/channelmode.h"

#include <stdexcept>

namespace render {

ChannelAxes axesOf(ChannelMode mode)
{
    switch (mode) {
    case ChannelMode::redGreen:
        return {Channel::red, Channel::green, Channel::blue};
    case ChannelMode::greenBlue:
        return {Channel::green, Channel::blue, Channel::red};
    case ChannelMode::blueRed:
        return {Channel::blue, Channel::red, Channel::green};
    // Shares the throw below the switch with values cast from outside the enumeration.
    case ChannelMode::none:
        break;
    }
    throw std::invalid_argument("axesOf: no channel mode");
}

ChannelMode modeFromChecked(bool first, bool second, bool third)
{
    ChannelMode mode = ChannelMode::none;
    if (first)
        mode = ChannelMode::redGreen;
    if (second)
        mode = ChannelMode::greenBlue;
    if (third)
        mode = ChannelMode::blueRed;
    return mode;
}

} // namespace render
