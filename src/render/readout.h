#pragma once

#include "render/color.h"

#include <cstdint>
#include <string>

namespace render {

// "0" to "255": no leading zeros, no sign.
std::string decimalText(std::uint8_t component);

// "00" to "FF": always two uppercase digits.
std::string hexText(std::uint8_t component);

} // namespace render
