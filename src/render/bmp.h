#pragma once

#include "render/bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace render {

// The format of the stored pictures: an uncompressed 24-bit BMP, a 14-byte file header and a
// 40-byte information header, then the rows bottom-up, each blue, green, red per pixel and
// padded to a multiple of 4 bytes, as a Bitmap24 holds them. Numbers are little-endian.

// The file of a bitmap, at 96 dots per inch.
std::vector<std::uint8_t> writeBmp(const Bitmap24 &bitmap);

// The bitmap of a file. Information headers longer than 40 bytes are accepted, as long as the
// picture is bottom-up, 24 bits a pixel, one plane, uncompressed. Throws std::invalid_argument,
// saying what is wrong, for anything else and for a file too short for the pixels it claims.
Bitmap24 readBmp(std::span<const std::uint8_t> bytes);

} // namespace render
