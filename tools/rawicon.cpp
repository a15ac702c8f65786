// Writes an icon image as the program holds it in memory, in the format src/qt/rawicon.h
// describes and reads, so that the window icon costs no decoding at start.
//
// Usage: rawicon INPUT.png OUTPUT

#include "qt/rawicon.h"

#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.png OUTPUT\n", argv[0]);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1]))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const RawIconHeader header{std::uint32_t(image.width()), std::uint32_t(image.height())};
    if (header.width > rawIconLargestSide || header.height > rawIconLargestSide) {
        std::fprintf(stderr, "%s: %s is larger than %u pixels a side\n", argv[0], argv[1],
                     unsigned(rawIconLargestSide));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    bool written =
        out.open(QIODevice::WriteOnly) &&
        out.write(reinterpret_cast<const char *>(&header), sizeof header) == sizeof header;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char *>(image.constScanLine(y)),
                            4 * image.width()) == 4 * image.width();
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
