#include "vcl/image.h"

#include "render/rgb32.h"
#include "vcl/application.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace {

TBitmap toBitmap(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    TBitmap bitmap(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        std::uint8_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[3 * x] = static_cast<std::uint8_t>(qBlue(source[x]));
            row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(source[x]));
            row[3 * x + 2] = static_cast<std::uint8_t>(qRed(source[x]));
        }
    }
    return bitmap;
}

std::optional<TMouseButton> mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// The device pixel that a position in the window stands for. The window system reports whole
// device pixels, which Qt divides by the ratio; multiplied back they can fall just short of the
// whole number (26 / 1.5 * 1.5 = 25.999…), so the nearest one is taken, not the one below.
int devicePixel(qreal position, qreal ratio)
{
    return qRound(position * ratio);
}

// Screen readers announce an image control as a picture, not as an empty panel.
QAccessibleInterface *imageAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void TCanvas::FillRect(const TRect &rect)
{
    render::fillRect(m_image.Bitmap(), rect, Brush.Color);
    m_image.Invalidate();
}

TColor TCanvas::Pixels(int x, int y) const
{
    return render::toColorValue(render::pixelAt(m_image.Bitmap(), x, y));
}

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // On a scaled display Qt rounds the pointer to whole logical pixels before it picks the widget
    // under it, so a click on the image's last device row or column can go to the parent.
    if (parent)
        parent->installEventFilter(this);
    static const bool accessibleAsGraphic = (QAccessible::installFactory(imageAccessible), true);
    Q_UNUSED(accessibleAsGraphic);
}

TImage::~TImage() = default;

TBitmap &TImage::Bitmap()
{
    if (!m_bitmap)
        m_bitmap.emplace(width(), height());
    return *m_bitmap;
}

void TImage::setPicture(const QString &source)
{
    QImageReader reader(source);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("Cannot read the picture " + source.toStdString() + ": " +
                                 reader.errorString().toStdString());
    m_bitmap = toBitmap(picture);
    m_pictureSource = source;
    Invalidate();
}

void TImage::Invalidate()
{
    m_shownStale = true;
    updateShown(QRect(QPoint(0, 0), QSize(Bitmap().Width(), Bitmap().Height())));
}

void TImage::Invalidate(const TRect &changed)
{
    m_shownStale = true;
    updateShown(
        QRect(QPoint(changed.left, changed.top), QPoint(changed.right - 1, changed.bottom - 1)));
}

// Asks Qt to repaint the device pixels that show `changed`, a rectangle of bitmap pixels. At a
// whole ratio they are the logical pixels themselves. At a fractional one a bitmap pixel's device
// pixels can lie beside its logical pixel's: the area asked for is the logical pixels around
// them, with one more on each side against rounding. Qt repaints and brings to the screen the
// device pixels whose centres a scaled area covers, both by one rule, so nothing is left stale.
void TImage::updateShown(const QRect &changed)
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::floor(ratio)) {
        update(changed);
        return;
    }
    const QRect shown = shownRectInWindow();
    const TBitmap &bitmap = Bitmap();
    // The logical pixels of the window around the device pixels that show bitmap pixels
    // [from, to) along one axis.
    const auto around = [ratio](int from, int to, int size, int shownFirst, int extent) {
        const int first = shownFirst + render::firstDeviceOffset(from, size, extent);
        const int end = shownFirst + render::firstDeviceOffset(to, size, extent);
        return std::pair{int(std::floor(first / ratio)) - 1, int(std::ceil(end / ratio)) + 1};
    };
    const auto [left, right] =
        around(changed.left(), changed.right() + 1, bitmap.Width(), shown.left(), shown.width());
    const auto [top, bottom] =
        around(changed.top(), changed.bottom() + 1, bitmap.Height(), shown.top(), shown.height());
    update(QRect(left, top, right - left, bottom - top).translated(-mapTo(window(), QPoint(0, 0))));
}

void TImage::Refresh()
{
    m_shownStale = true;
    repaint();
}

// The bitmap enlarged to `extent` device pixels by the mapping that picking uses, for QPainter.
const QImage &TImage::shownImage(QSize extent)
{
    if (m_shownStale || m_shown.size() != extent) {
        const TBitmap &bitmap = Bitmap();
        if (m_shown.size() != extent)
            m_shown = QImage(extent, QImage::Format_RGB32);
        const render::Rect whole{0, 0, extent.width(), extent.height()};
        if (extent == QSize(bitmap.Width(), bitmap.Height()))
            render::copyToRgb32(bitmap, whole, m_shown.bits(), m_shown.bytesPerLine());
        else
            render::scaleToRgb32(bitmap, extent.width(), extent.height(), whole, m_shown.bits(),
                                 m_shown.bytesPerLine());
        m_shownStale = false;
    }
    return m_shown;
}

namespace {

// A painter that maps the control to the device by a scale and a shift alone, the same along
// both axes: how Qt paints a widget on any display, whatever its ratio.
bool scalesEvenly(const QTransform &toDevice)
{
    return toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
           toDevice.m11() > 0;
}

} // namespace

// The device pixels that show the bitmap on a device whose painter maps the control's top-left
// corner to device point `start` and scales by `ratio`.
QRect TImage::shownRect(QPointF start, qreal ratio)
{
    const TBitmap &bitmap = Bitmap();
    const render::DeviceSpan across = render::deviceSpan(start.x(), bitmap.Width(), ratio);
    const render::DeviceSpan down = render::deviceSpan(start.y(), bitmap.Height(), ratio);
    return {across.first, down.first, across.extent, down.extent};
}

// The same in the window's backing store, where the user sees the bitmap: the painter Qt gives
// the control there maps its place in the window times the ratio, by this same multiplication.
QRect TImage::shownRectInWindow()
{
    const qreal ratio = devicePixelRatioF();
    return shownRect(QPointF(mapTo(window(), QPoint(0, 0))) * ratio, ratio);
}

// Converts the bitmap straight into a 32-bit backing store, one pass over the pixels instead of
// a conversion into an image and a draw of that, over the device pixels that Qt repaints for the
// control, wherever they begin (render::deviceSpan). On a scaled display it enlarges by the same
// integer mapping that picking uses (render::shownPixel), so that every bitmap pixel shows and a
// click picks the one under it. Returns false where it cannot, leaving the painting to QPainter.
bool TImage::paintDirectly(QPainter &painter, const QRegion &region)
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

    const TBitmap &bitmap = Bitmap();
    const QRect shown = shownRect({toDevice.dx(), toDevice.dy()}, toDevice.m11());
    QRegion visible;
    for (const QRect &area : region)
        visible += toDevice.mapRect(QRectF(area)).toAlignedRect();
    visible &= shown & target.rect();
    if (const QRegion clip = painter.paintEngine()->systemClip(); !clip.isEmpty())
        visible &= clip;
    const bool oneToOne = shown.size() == QSize(bitmap.Width(), bitmap.Height());
    for (const QRect &area : visible) {
        std::uint8_t *to = target.scanLine(area.top()) + 4 * area.left();
        const QRect inShown = area.translated(-shown.topLeft());
        const render::Rect part{inShown.left(), inShown.top(), inShown.right() + 1,
                                inShown.bottom() + 1};
        if (oneToOne)
            render::copyToRgb32(bitmap, part, to, target.bytesPerLine());
        else
            render::scaleToRgb32(bitmap, shown.width(), shown.height(), part, to,
                                 target.bytesPerLine());
    }
    return true;
}

// Where the device is no 32-bit image (a 16-bit display, a pixmap of another format), QPainter
// draws the bitmap enlarged beforehand, one image pixel to one device pixel, at the device pixels
// the direct paint would cover: the painter is taken back to device pixels for it.
void TImage::paintThroughPainter(QPainter &painter)
{
    const QTransform toDevice = painter.deviceTransform();
    const QSize size(Bitmap().Width(), Bitmap().Height());
    if (!scalesEvenly(toDevice)) {
        painter.drawImage(QRect(QPoint(0, 0), size), shownImage(size));
        return;
    }
    const QRect shown = shownRect({toDevice.dx(), toDevice.dy()}, toDevice.m11());
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(shown.topLeft(), shownImage(shown.size()));
}

// The bitmap pixel shown under a point of the window, given in logical pixels as exactly as it
// is known, by the mapping the painting uses.
QPoint TImage::shownPixelAt(QPointF inWindow)
{
    const qreal ratio = devicePixelRatioF();
    const QRect shown = shownRectInWindow();
    if (shown.isEmpty())
        return {-1, -1};
    const TBitmap &bitmap = Bitmap();
    return {render::shownPixel(devicePixel(inWindow.x(), ratio) - shown.left(), bitmap.Width(),
                               shown.width()),
            render::shownPixel(devicePixel(inWindow.y(), ratio) - shown.top(), bitmap.Height(),
                               shown.height())};
}

// Where a mouse event happened in the window, as exactly as it is known: a scaled display rounds
// position() to whole logical pixels, scenePosition() not. An event that came through no window
// (sent straight to the widget) has a scene position of no use, and its position is exact.
QPointF TImage::positionInWindow(const QMouseEvent &event, QPointF position) const
{
    const QPointF fromControl = position + QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF fromScene = event.scenePosition();
    return (fromScene - fromControl).manhattanLength() <= 1 ? fromScene : fromControl;
}

void TImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Painting cannot begin where Qt has no engine for the device (an 8-bit display): nothing
    // can be shown there.
    if (!painter.isActive())
        return;
    const QSize shown(Bitmap().Width(), Bitmap().Height());
    if (!QRect(QPoint(0, 0), shown).contains(rect()))
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (!paintDirectly(painter, event->region()))
        paintThroughPainter(painter);
}

// A press on the image can only have been taken before a modal box or a popup opened, which
// took the mouse from the window.
bool TImage::blockedByAnotherWindow() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return (modal && modal != window()) || QApplication::activePopupWidget();
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
}

// A release this image does not report goes on to the parent, as over any other control, so that
// a right release over the plane after a press on the swatch still reaches the plane.
void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (!release(*event, event->position()))
        event->ignore();
}

// A release at `position` on the control, whichever widget Qt gave it to. Reports it, and says so,
// when it is the left button's after a press on the image, wherever it happened, or another
// button's over the image.
bool TImage::release(const QMouseEvent &event, QPointF position)
{
    const std::optional<TMouseButton> button = mouseButton(event.button());
    const QPoint at = shownPixelAt(positionInWindow(event, position));
    if (!button)
        return false;
    if (*button == TMouseButton::mbLeft) {
        if (!std::exchange(m_leftPressed, false) || blockedByAnotherWindow())
            return false;
    } else if (!isVisible() || !Bitmap().contains(at.x(), at.y())) {
        return false;
    }
    RunHandler([&] { emit MouseUp(this, *button, event.modifiers(), at.x(), at.y()); });
    return true;
}

// The parent receives what Qt's rounding of the pointer takes from the image (a press on its last
// device column at some scales) and every release that another control let go by.
bool TImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF position = mouse->position() - QPointF(pos());
    if (type == QEvent::MouseButtonRelease)
        return release(*mouse, position);
    const QPoint at = shownPixelAt(positionInWindow(*mouse, position));
    if (!isVisible() || !Bitmap().contains(at.x(), at.y()))
        return false;
    mousePressEvent(mouse);
    return true;
}

bool TImage::event(QEvent *event)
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
