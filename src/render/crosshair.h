#pragma once

#include "render/bitmap.h"

#include <array>

namespace render {

// Each arm of the crosshair starts this many pixels from its centre.
inline constexpr int crosshairGap = 10;

// Draws or erases the crosshair centred on (x, y) by inverting every byte of the pixels it covers,
// so a second call at the same centre restores the bitmap exactly. The four arms are one-pixel
// lines that leave out their end point, clipped to the bitmap:
//   up    from (x, y - 10) to (x, 0):   rows y - 10 down to 1
//   down  from (x, y + 10) to (x, 256): rows y + 10 to 255
//   left  from (x - 10, y) to (0, y):   columns x - 10 down to 1
//   right from (x + 10, y) to (256, y): columns x + 10 to 255
// The centre and the nine pixels next to it on each arm are never touched. Any centre is
// accepted; nothing outside the bitmap is written.
void toggleCrosshair(Bitmap24 &bitmap, int x, int y);

// The column and the row through (x, y), clipped to 0..255: all that a toggle at (x, y) can
// change, so all that needs repainting after it. Either is empty when the centre lies outside.
std::array<Rect, 2> crosshairArea(int x, int y);

} // namespace render
