/*
 * Formats a colour component as decimal or hexadecimal text.
 */
#include "render/readout.h"

namespace render {

std::string decimalText(std::uint8_t component)
{
    return std::to_string(component);
}

std::string hexText(std::uint8_t component)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // High nibble first: 26 gives "1A".
    return {digits[component >> 4], digits[component & 0xF]};
}

} // namespace render
