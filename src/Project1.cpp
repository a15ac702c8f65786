#include "Unit1.h"
#include "vcl/application.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// One image of the window icon as the build stored it: width and height, then the pixels,
// premultiplied as a pixmap holds them. The image is the stored pixels themselves, mapped with the
// program, so a pixmap made from it copies nothing.
QImage storedIconImage(const QString &path)
{
    const QResource stored(path);
    std::uint32_t size[2] = {};
    if (stored.compressionAlgorithm() != QResource::NoCompression ||
        stored.size() < qint64(sizeof size))
        return {};
    std::memcpy(size, stored.data(), sizeof size);
    const int width = int(size[0]), height = int(size[1]);
    if (width <= 0 || height <= 0 || stored.size() != qint64(sizeof size) + 4LL * width * height)
        return {};
    const uchar *pixels = stored.data() + sizeof size;
    const QImage image(pixels, width, height, QImage::Format_ARGB32_Premultiplied);
    // QImage reads its pixels as 32-bit words: stored off such a boundary, they are copied.
    return quintptr(pixels) % alignof(std::uint32_t) == 0 ? image : image.copy();
}

// Lets the desktop match the window to org.quor.Quor.desktop (the Wayland app id) and show
// Quor's icon in the title bar and the task switcher.
void identifyToDesktop()
{
    QGuiApplication::setDesktopFileName("org.quor.Quor");
    // Every size the build drew, as it put them into the program's resources, where they are the
    // only files. (A name filter would load and compile a regular expression engine for the
    // one name: half a megabyte.) Each image becomes its pixmap without a copy.
    QIcon icon;
    QDirIterator drawn(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (drawn.hasNext())
        if (QImage image = storedIconImage(drawn.next()); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(image)));
    QGuiApplication::setWindowIcon(icon);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    identifyToDesktop();
    Application->CreateForm(Form1);
    return Application->Run();
}
