#include "qt/devicebackground.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {

// The device pixels of `asked` past the last column and row of `whole`, the window's area scaled
// and rounded as Qt does: none but at the window's right and bottom edges.
void fillPastTheEdge(const QPainter &painter, QRect whole, QRect asked, QRgb colour)
{
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto &store = *static_cast<QImage *>(device);
    asked &= store.rect();
    const QRect pastRight(whole.right() + 1, asked.top(), asked.right() - whole.right(),
                          asked.height());
    const QRect pastBottom(asked.left(), whole.bottom() + 1, asked.width(),
                           asked.bottom() - whole.bottom());
    for (const QRect &strip : {pastRight, pastBottom})
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                store.setPixel(x, y, colour);
}

// Fills what Qt gives the painter's widget in device pixels; returns whether it gave any (none
// where the widget is painted outside its window's backing store, as a grab paints it).
bool fillGivenDevicePixels(QPainter &painter, const QBrush &background)
{
    const QRegion given = painter.paintEngine()->systemClip();
    if (given.isEmpty())
        return false;
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const QRect &area : given)
        painter.fillRect(area, background);
    return true;
}

// The same for a backing store of 32-bit pixels and a plain opaque colour, without a painter:
// the words a painter's fill writes there, written straight, where opening a painter for it
// costs more than the fill itself.
bool fillGivenDevicePixelsOf(QPaintDevice *device, const QBrush &background)
{
    if (!device || device->devType() != QInternal::Image ||
        background.style() != Qt::SolidPattern || background.color().alpha() != 255)
        return false;
    auto &store = *static_cast<QImage *>(device);
    switch (store.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    const QPaintEngine *engine = store.paintEngine();
    const QRegion given = engine ? engine->systemClip() & store.rect() : QRegion();
    if (given.isEmpty())
        return false;
    const QRgb word = background.color().rgb();
    uchar *const pixels = store.bits();
    const qsizetype stride = store.bytesPerLine();
    // One row filled and copied to the others: the areas are narrow, and a copy of a row costs
    // less than a fill of it.
    for (const QRect &area : given) {
        uchar *const first = pixels + area.top() * stride + area.left() * sizeof(QRgb);
        const std::size_t rowBytes = area.width() * sizeof(QRgb);
        std::fill_n(reinterpret_cast<QRgb *>(first), area.width(), word);
        for (int y = 1; y < area.height(); ++y)
            std::memcpy(first + y * stride, first, rowBytes);
    }
    return true;
}

} // namespace

void paintBackgroundInDevicePixels(QWidget &window, const QPaintEvent &event)
{
    QPainter painter(&window);
    if (!painter.isActive())
        return;
    const QBrush background = window.palette().brush(window.backgroundRole());
    const QTransform toDevice = painter.deviceTransform();
    if (!fillGivenDevicePixelsOf(painter.paintEngine()->paintDevice(), background) &&
        !fillGivenDevicePixels(painter, background)) {
        painter.fillRect(event.rect(), background);
        return;
    }
    fillPastTheEdge(painter, toDevice.mapRect(window.rect()),
                    toDevice.mapRect(QRectF(event.rect())).toAlignedRect(),
                    background.color().rgb());
}

void paintWindowBackgroundBeneath(QWidget &control, const QPaintEvent &event,
                                  QPaintDevice *redirectedTo)
{
    const QWidget &window = *control.window();
    const QBrush background = window.palette().brush(window.backgroundRole());
    if (fillGivenDevicePixelsOf(redirectedTo, background))
        return;
    QPainter painter(&control);
    if (!painter.isActive())
        return;
    if (!fillGivenDevicePixels(painter, background))
        painter.fillRect(event.rect(), background);
}
