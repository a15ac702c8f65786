#pragma once

#include "render/bitmap.h"

#include <utility>

// The bitmap behind an image control: the rendering library's 24-bit bitmap under the names the
// form code uses.
class TBitmap : public render::Bitmap24
{
public:
    using Bitmap24::Bitmap24;
    explicit TBitmap(render::Bitmap24 bitmap) : Bitmap24(std::move(bitmap)) {}

    std::uint8_t *ScanLine(int row) { return scanLine(row); }
    const std::uint8_t *ScanLine(int row) const { return scanLine(row); }
};
