#pragma once

#include <QByteArrayView>
#include <QImage>
#include <cstdint>

// The window icon's images as the build stores them in the program (tools/rawicon writes them),
// in the form a pixmap holds, so that giving the window its icon decodes nothing at start: this
// header, then width × height pixels row by row, each a 32-bit ARGB word premultiplied by its
// alpha (QImage::Format_ARGB32_Premultiplied), all in the byte order of the machine the program
// runs on: the build runs tools/rawicon, built for that machine too, natively or in a cross build
// through CMAKE_CROSSCOMPILING_EMULATOR (qemu-user), so the words come out in the target's order.
struct RawIconHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The largest side the build draws the icon at (the theme's largest size); a side beyond it means
// the bytes are not an icon image.
inline constexpr std::uint32_t rawIconLargestSide = 256;

// The image held in `stored`, or a null image when the bytes are not one whole image: too short
// for the header, a side of 0 or more than rawIconLargestSide, or more or fewer pixel bytes than
// the sides say. The image shares the stored pixels (which must outlive it, as the program's
// resources do) when they lie on a 32-bit boundary, and is a copy of them when they do not.
QImage rawIconImage(QByteArrayView stored);
