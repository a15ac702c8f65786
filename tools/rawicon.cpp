// Writes an icon image as the program holds it in memory, so that the window icon costs no
// decoding at start: its width and its height, 4 bytes each, then its pixels row by row, each a
// 32-bit ARGB value premultiplied by its alpha (QImage::Format_ARGB32_Premultiplied, the form a
// pixmap holds), in the byte order of the machine that builds it.
//
// Usage: rawicon INPUT.png OUTPUT

#include <QFile>
#include <QImage>
#include <cstdint>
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
    QFile out(QString::fromLocal8Bit(argv[2]));
    const std::uint32_t size[] = {std::uint32_t(image.width()), std::uint32_t(image.height())};
    bool written = out.open(QIODevice::WriteOnly) &&
                   out.write(reinterpret_cast<const char *>(size), sizeof size) == sizeof size;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char *>(image.constScanLine(y)),
                            4 * image.width()) == 4 * image.width();
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
