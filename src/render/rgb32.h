#pragma once

#include "render/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace render {

// Copies the pixels of `area` into 32-bit pixels 0xFFRRGGBB (in memory blue, green, red, 255:
// Qt's QImage::Format_RGB32 on a little-endian machine), the form of a window's backing store.
// `to` is where the area's top-left pixel goes; its rows lie `toStride` bytes apart and take
// 4 bytes a pixel. Throws std::out_of_range unless the area lies inside the bitmap.
void copyToRgb32(const Bitmap24 &from, Rect area, std::uint8_t *to, std::ptrdiff_t toStride);

// Like copyToRgb32, for the bitmap shown enlarged to extentWidth × extentHeight device pixels by
// nearest neighbour through shownPixel (devicemapping.h): `area` is in device pixels, inside the
// extent.
void scaleToRgb32(const Bitmap24 &from, int extentWidth, int extentHeight, Rect area,
                  std::uint8_t *to, std::ptrdiff_t toStride);

} // namespace render
