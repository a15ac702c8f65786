#include "qt/desktopidentity.h"

#include "qt/rawicon.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QResource>
#include <utility>

void identifyToDesktop()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quor.Quor"));
    // Every size the build stored for the window (data/CMakeLists.txt says which and why), as it
    // put them into the program's resources, where they are the only files. (A name filter would
    // load and compile a regular expression engine for the one name: half a megabyte.) Each image
    // becomes its pixmap without a copy; one the reader refuses is left out rather than shown
    // wrong.
    QIcon icon;
    QDirIterator stored(QStringLiteral(":/icons"), QDir::Files, QDirIterator::Subdirectories);
    while (stored.hasNext()) {
        const QResource image(stored.next());
        if (image.compressionAlgorithm() != QResource::NoCompression)
            continue;
        if (QImage pixels = rawIconImage(QByteArrayView(image.data(), image.size()));
            !pixels.isNull())
            icon.addPixmap(QPixmap::fromImage(std::move(pixels)));
    }
    QGuiApplication::setWindowIcon(icon);
}
