#include "qt/bitmapview.h"

#include "qt/pointer.h"
#include "render/devicemapping.h"
#include "render/rgb32.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {

// A painter that maps the view to the device by a scale and a shift alone, the same along both
// axes: how Qt paints a widget on any display, whatever its ratio.
bool scalesEvenly(const QTransform &toDevice)
{
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
           toDevice.m11() > 0;
}

} // namespace

QAccessibleInterface *bitmapViewAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("BitmapView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

BitmapView::BitmapView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

BitmapView::~BitmapView() = default;

void BitmapView::setBitmap(const render::Bitmap24 *bitmap)
{
    m_bitmap = bitmap;
    bitmapChanged();
}

QSize BitmapView::bitmapSize() const
{
    return m_bitmap ? QSize(m_bitmap->width(), m_bitmap->height()) : QSize();
}

void BitmapView::bitmapChanged()
{
    m_enlargedStale = true;
    if (m_bitmap)
        updateShown(QRect(QPoint(0, 0), bitmapSize()));
    else
        update();
}

void BitmapView::bitmapChanged(const QRect &changed)
{
    m_enlargedStale = true;
    updateShown(changed);
}

void BitmapView::repaintNow()
{
    m_enlargedStale = true;
    repaint();
}

// The ratio by which Qt's painter scaled the view when it last painted it into the window, which
// need not be the pointer's: Qt 6.4 paints widgets with a ratio decoded from an integer metric in
// 1/65536 steps (1.1458282 for a desktop's 110 dpi, where the window's is 1.1458333), and a
// program built against its headers and run on a later Qt decodes it so too, where that Qt paints
// with the exact one. One device pixel more or less over the plane either way.
qreal BitmapView::paintedRatio() const
{
    return m_paintedRatio > 0 ? m_paintedRatio : devicePixelRatioF();
}

// Asks Qt to repaint the device pixels that show `changed`, a rectangle of bitmap pixels. At a
// whole ratio they are the logical pixels themselves. At a fractional one a bitmap pixel's device
// pixels can lie beside its logical pixel's: the area asked for is the logical pixels around
// them, with one more on each side against rounding. Qt repaints and brings to the screen the
// device pixels whose centres a scaled area covers, both by one rule, so nothing is left stale.
void BitmapView::updateShown(const QRect &changed)
{
    const qreal ratio = paintedRatio();
    if (ratio == std::floor(ratio) || !m_bitmap) {
        update(changed);
        return;
    }
    const QRect shown = shownRectInWindow();
    // The logical pixels of the window around the device pixels that show bitmap pixels
    // [from, to) along one axis.
    const auto around = [ratio](int from, int to, int size, int shownFirst, int extent) {
        const int first = shownFirst + render::firstDeviceOffset(from, size, extent);
        const int end = shownFirst + render::firstDeviceOffset(to, size, extent);
        return std::pair{int(std::floor(first / ratio)) - 1, int(std::ceil(end / ratio)) + 1};
    };
    const auto [left, right] =
        around(changed.left(), changed.right() + 1, m_bitmap->width(), shown.left(), shown.width());
    const auto [top, bottom] = around(changed.top(), changed.bottom() + 1, m_bitmap->height(),
                                      shown.top(), shown.height());
    update(QRect(left, top, right - left, bottom - top).translated(-mapTo(window(), QPoint(0, 0))));
}

// The bitmap enlarged to `extent` device pixels by the mapping that picking uses, for QPainter.
const QImage &BitmapView::enlarged(QSize extent)
{
    if (m_enlargedStale || m_enlarged.size() != extent) {
        if (m_enlarged.size() != extent)
            m_enlarged = QImage(extent, QImage::Format_RGB32);
        const render::Rect whole{0, 0, extent.width(), extent.height()};
        if (extent == bitmapSize())
            render::copyToRgb32(*m_bitmap, whole, m_enlarged.bits(), m_enlarged.bytesPerLine());
        else
            render::scaleToRgb32(*m_bitmap, extent.width(), extent.height(), whole,
                                 m_enlarged.bits(), m_enlarged.bytesPerLine());
        m_enlargedStale = false;
    }
    return m_enlarged;
}

// The device pixels that show the bitmap on a device whose painter maps the view's top-left
// corner to device point `start` and scales by `ratio`.
QRect BitmapView::shownRect(QPointF start, qreal ratio) const
{
    const QSize size = bitmapSize();
    const render::DeviceSpan across = render::deviceSpan(start.x(), size.width(), ratio);
    const render::DeviceSpan down = render::deviceSpan(start.y(), size.height(), ratio);
    return {across.first, down.first, across.extent, down.extent};
}

// The same in the window's backing store, where the user sees the bitmap: the painter Qt gives
// the view there maps its place in the window times the ratio, by this same multiplication.
QRect BitmapView::shownRectInWindow() const
{
    const qreal ratio = paintedRatio();
    return shownRect(QPointF(mapTo(window(), QPoint(0, 0))) * ratio, ratio);
}

// Qt may give the view a device row or column beside the ones that show the bitmap: where its
// scaled place falls exactly half way into a device pixel, Qt rounds the view's edge one way and
// the bitmap's mapping the other. Nothing else paints it, so the view fills it with its background.
void BitmapView::fillGivenButUnshown(QPainter &painter, const QRect &shown) const
{
    const QRegion given = painter.paintEngine()->systemClip();
    if (given.isEmpty())
        return;
    const QRegion unshown = given - shown;
    if (unshown.isEmpty())
        return;
    painter.save();
    painter.setWorldTransform(painter.deviceTransform().inverted());
    for (const QRect &area : unshown)
        painter.fillRect(area, palette().brush(backgroundRole()));
    painter.restore();
}

// Converts the bitmap straight into a 32-bit backing store, one pass over the pixels instead of
// a conversion into an image and a draw of that, over the device pixels that Qt repaints for the
// view, wherever they begin (render::deviceSpan). On a scaled display it enlarges by the same
// integer mapping that picking uses (render::shownPixel), so that every bitmap pixel shows and a
// click picks the one under it. Returns false where it cannot, leaving the painting to QPainter,
// which a 16-bit display and a picture of the view need. Both paths, since the painter's alone
// makes the user wait longer: a drag step of the third slider takes 1.4 times as long through it
// at scale 1 and 1.7 times at scale 2 (window_bench, offscreen, Qt 6.4).
bool BitmapView::paintDirectly(QPainter &painter, const QRegion &region)
{
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto &target = *static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    const bool takesRgb32 = target.format() == QImage::Format_RGB32 ||
                            target.format() == QImage::Format_ARGB32_Premultiplied;
    if (!takesRgb32 || !scalesEvenly(toDevice))
        return false;

    const QRect shown = shownRect({toDevice.dx(), toDevice.dy()}, toDevice.m11());
    fillGivenButUnshown(painter, shown);
    QRegion visible;
    for (const QRect &area : region)
        visible += toDevice.mapRect(QRectF(area)).toAlignedRect();
    visible &= shown & target.rect();
    if (const QRegion clip = painter.paintEngine()->systemClip(); !clip.isEmpty())
        visible &= clip;
    const bool oneToOne = shown.size() == bitmapSize();
    for (const QRect &area : visible) {
        std::uint8_t *to = target.scanLine(area.top()) + 4 * area.left();
        const QRect inShown = area.translated(-shown.topLeft());
        const render::Rect part{inShown.left(), inShown.top(), inShown.right() + 1,
                                inShown.bottom() + 1};
        if (oneToOne)
            render::copyToRgb32(*m_bitmap, part, to, target.bytesPerLine());
        else
            render::scaleToRgb32(*m_bitmap, shown.width(), shown.height(), part, to,
                                 target.bytesPerLine());
    }
    return true;
}

// Where the device is no 32-bit image (a 16-bit display, a pixmap of another format), QPainter
// draws the bitmap enlarged beforehand, one image pixel to one device pixel, at the device pixels
// the direct paint would cover: the painter is taken back to device pixels for it.
void BitmapView::paintThroughPainter(QPainter &painter)
{
    const QTransform toDevice = painter.deviceTransform();
    if (!scalesEvenly(toDevice)) {
        painter.drawImage(QRect(QPoint(0, 0), bitmapSize()), enlarged(bitmapSize()));
        return;
    }
    const QRect shown = shownRect({toDevice.dx(), toDevice.dy()}, toDevice.m11());
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(shown.topLeft(), enlarged(shown.size()));
}

// The bitmap pixel shown under a point of the window, given in logical pixels as exactly as it
// is known: the device pixel the pointer was in, mapped by the mapping the painting used.
QPoint BitmapView::shownPixelAt(QPointF inWindow) const
{
    const QRect shown = shownRectInWindow();
    if (shown.isEmpty())
        return {-1, -1};
    const QPoint device = devicePixelUnder(*this, inWindow, pointerRatio(*this));
    const QSize size = bitmapSize();
    return {render::shownPixel(device.x() - shown.left(), size.width(), shown.width()),
            render::shownPixel(device.y() - shown.top(), size.height(), shown.height())};
}

QEvent::Type BitmapView::paintedAtAnotherRatio()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Keeps the ratio of a paint into the window's backing store, which the user sees and picks from;
// not that of a paint into a picture of the view (QWidget::grab, QWidget::render). A paint at
// another ratio than the last one or than the window's is the window's to set right, at once,
// while the buffer is the one painted into.
void BitmapView::recordPaintedRatio(const QPainter &painter)
{
    QBackingStore *store = window()->backingStore();
    const QTransform toDevice = painter.deviceTransform();
    if (!store || painter.paintEngine()->paintDevice() != store->paintDevice() ||
        !scalesEvenly(toDevice))
        return;
    const qreal ratio = toDevice.m11();
    if (!sameRatio(ratio, pointerRatio(*this)) ||
        (m_paintedRatio > 0 && !sameRatio(ratio, m_paintedRatio))) {
        QEvent notice(paintedAtAnotherRatio());
        QCoreApplication::sendEvent(window(), &notice);
    }
    m_paintedRatio = ratio;
}

void BitmapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Painting cannot begin where Qt has no engine for the device: nothing can be shown there.
    if (!painter.isActive())
        return;
    recordPaintedRatio(painter);
    if (!QRect(QPoint(0, 0), bitmapSize()).contains(rect()))
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (m_bitmap && !paintDirectly(painter, event->region()))
        paintThroughPainter(painter);
}

// A press on the view can only have been taken before a modal box or a popup opened, which took
// the mouse from the window.
bool BitmapView::blockedByAnotherWindow() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return (modal && modal != window()) || QApplication::activePopupWidget();
}

void BitmapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

// Reports a release when it is the left button's after a press on the view, wherever it
// happened, or another button's over the bitmap. One it does not report goes on to the parent, as
// over any other control; the client area gives the view the releases over its bitmap that other
// controls let go by, so that a right release over the plane after a press on the swatch still
// reaches the plane.
void BitmapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!release(*event))
        event->ignore();
}

bool BitmapView::release(const QMouseEvent &event)
{
    const QPoint at = shownPixelAt(exactPositionInWindow(event, *this));
    if (event.button() == Qt::LeftButton) {
        if (!std::exchange(m_leftPressed, false) || blockedByAnotherWindow())
            return false;
    } else if (!isVisible() || !QRect(QPoint(0, 0), bitmapSize()).contains(at)) {
        return false;
    }
    emit released(event.button(), event.modifiers(), at);
    return true;
}

bool BitmapView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        m_leftPressed = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
