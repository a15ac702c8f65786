#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

class Bitmap24;

// Copies a bitmap into 32-bit pixels 0xFFRRGGBB (in memory blue, green, red, 255: Qt's
// QImage::Format_RGB32 on a little-endian machine), the form that a window's backing store
// takes without conversion. `to` holds height rows of at least 4·width bytes, `toStride` apart.
void copyToRgb32(const Bitmap24 &from, std::uint8_t *to, std::ptrdiff_t toStride);

} // namespace render
