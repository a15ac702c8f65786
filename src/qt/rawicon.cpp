#include "qt/rawicon.h"

#include <cstring>

QImage rawIconImage(QByteArrayView stored)
{
    RawIconHeader header;
    if (stored.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, stored.data(), sizeof header);
    if (header.width == 0 || header.height == 0 || header.width > rawIconLargestSide ||
        header.height > rawIconLargestSide)
        return {};
    // Both sides are at most rawIconLargestSide, so the product cannot overflow.
    const qsizetype pixelBytes = qsizetype(4) * header.width * header.height;
    if (stored.size() != qsizetype(sizeof header) + pixelBytes)
        return {};
    const auto *pixels = reinterpret_cast<const uchar *>(stored.data()) + sizeof header;
    const QImage image(pixels, int(header.width), int(header.height),
                       QImage::Format_ARGB32_Premultiplied);
    // QImage reads its pixels as 32-bit words: stored off such a boundary, they are copied.
    return quintptr(pixels) % alignof(std::uint32_t) == 0 ? image : image.copy();
}
