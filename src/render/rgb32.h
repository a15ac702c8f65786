#pragma once

#include "render/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace render {

// Copies the pixels of `area` into 32-bit pixels 0xFFRRGGBB, each a word in the machine's own
// byte order (in memory blue, green, red, 255 on a little-endian machine, 255, red, green, blue
// on a big-endian one), as Qt's QImage::Format_RGB32 holds them, the form of a window's backing
// store. `to` is where the area's top-left pixel goes; its rows lie `toStride` bytes apart and
// take 4 bytes a pixel. Throws std::out_of_range unless the area lies inside the bitmap.
void copyToRgb32(const Bitmap24 &from, Rect area, std::uint8_t *to, std::ptrdiff_t toStride);

// Like copyToRgb32, for the bitmap shown enlarged to extentWidth × extentHeight device pixels by
// nearest neighbour through shownPixel (devicemapping.h): `area` is in device pixels, inside the
// extent.
void scaleToRgb32(const Bitmap24 &from, int extentWidth, int extentHeight, Rect area,
                  std::uint8_t *to, std::ptrdiff_t toStride);

} // namespace render
