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

// One image of the window icon as the build stored it: width and height, then the pixels.
QImage storedIconImage(const QString &path)
{
    const QResource stored(path);
    const QByteArray bytes = stored.uncompressedData();
    std::uint32_t size[2] = {};
    if (bytes.size() < qsizetype(sizeof size))
        return {};
    std::memcpy(size, bytes.constData(), sizeof size);
    const int width = int(size[0]), height = int(size[1]);
    QImage image(width, height, QImage::Format_ARGB32);
    const qsizetype pixelBytes = image.sizeInBytes();
    if (image.isNull() || bytes.size() != qsizetype(sizeof size) + pixelBytes)
        return {};
    std::memcpy(image.bits(), bytes.constData() + sizeof size, std::size_t(pixelBytes));
    return image;
}

// Lets the desktop match the window to org.quor.Quor.desktop (the Wayland app id) and show
// Quor's icon in the title bar and the task switcher.
void identifyToDesktop()
{
    QGuiApplication::setDesktopFileName("org.quor.Quor");
    // Every size the build drew, as it put them into the program's resources, where they are the
    // only files. (A name filter would load and compile a regular expression engine for the
    // one name: half a megabyte.) Each image is moved into its pixmap, not copied.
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
