/*
 * Fills a window's background in device pixels rather than logical ones, so that a fractional
 * scale leaves no row or column unpainted. The painter covers the region Qt clips it to, then the
 * strips beyond that are written straight into the image it paints on.
 */
#include "vcl/devicebackground.h"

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
    // At ratio 1.45 a width of 303 maps to 439.35: `whole` rounds it to end at column 438, `asked`
    // outward to 439, which leaves a strip one column wide. Where `asked` ends sooner, the width
    // is zero or negative and the loops below do nothing.
    const QRect pastRight(whole.right() + 1, asked.top(), asked.right() - whole.right(),
                          asked.height());
    const QRect pastBottom(asked.left(), whole.bottom() + 1, asked.width(),
                           asked.bottom() - whole.bottom());
    for (const QRect &strip : {pastRight, pastBottom})
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                store.setPixel(x, y, colour);
}

} // namespace

void paintBackgroundInDevicePixels(QWidget &window, const QPaintEvent &event)
{
    QPainter painter(&window);
    if (!painter.isActive())
        return;
    const QBrush background = window.palette().brush(window.backgroundRole());
    const QRegion given = painter.paintEngine()->systemClip();
    if (given.isEmpty()) {
        painter.fillRect(event.rect(), background);
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    // Cancels the painter's own scale and offset, since the clip's rectangles are already in
    // device pixels.
    painter.setWorldTransform(toDevice.inverted());
    for (const QRect &area : given)
        painter.fillRect(area, background);
    fillPastTheEdge(painter, toDevice.mapRect(window.rect()),
                    toDevice.mapRect(QRectF(event.rect())).toAlignedRect(),
                    background.color().rgb());
}
