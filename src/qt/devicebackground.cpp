#include "qt/devicebackground.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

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

} // namespace

void paintBackgroundInDevicePixels(QWidget &window, const QPaintEvent &event)
{
    QPainter painter(&window);
    if (!painter.isActive())
        return;
    const QBrush background = window.palette().brush(window.backgroundRole());
    const QTransform toDevice = painter.deviceTransform();
    if (!fillGivenDevicePixels(painter, background)) {
        painter.fillRect(event.rect(), background);
        return;
    }
    fillPastTheEdge(painter, toDevice.mapRect(window.rect()),
                    toDevice.mapRect(QRectF(event.rect())).toAlignedRect(),
                    background.color().rgb());
}

void paintWindowBackgroundBeneath(QWidget &control, const QPaintEvent &event)
{
    QPainter painter(&control);
    if (!painter.isActive())
        return;
    const QWidget &window = *control.window();
    const QBrush background = window.palette().brush(window.backgroundRole());
    if (!fillGivenDevicePixels(painter, background))
        painter.fillRect(event.rect(), background);
}
