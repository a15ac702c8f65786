#include "vcl/image.h"

#include "render/rgb32.h"
#include "vcl/application.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>
#include <cstring>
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

std::uint32_t littleEndian(QByteArrayView bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// An uncompressed 24-bit BMP holds its pixels as the bitmap does, blue, green and red, in rows
// padded to 4 bytes and stored bottom-up: they are copied row by row, where decoding through
// QImage would convert every pixel twice. Any other picture gives nothing.
std::optional<TBitmap> bitmapFromBmp(QByteArrayView bytes)
{
    constexpr qsizetype headersEnd = 14 + 40;
    if (bytes.size() < headersEnd || !bytes.startsWith("BM") || littleEndian(bytes, 14, 4) < 40 ||
        littleEndian(bytes, 26, 2) != 1 || littleEndian(bytes, 28, 2) != 24 ||
        littleEndian(bytes, 30, 4) != 0)
        return std::nullopt;
    const qint64 pixelsAt = littleEndian(bytes, 10, 4);
    const int width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const int height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    const qint64 rowBytes = (3 * qint64(width) + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000 ||
        pixelsAt + rowBytes * height > bytes.size())
        return std::nullopt;
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.ScanLine(y), bytes.data() + pixelsAt + rowBytes * (height - 1 - y),
                    std::size_t(3 * width));
    return bitmap;
}

TBitmap readPicture(const QString &source)
{
    // An uncompressed resource or a file maps without a copy.
    QFile file(source);
    if (file.open(QIODevice::ReadOnly))
        if (const uchar *bytes = file.map(0, file.size()))
            if (std::optional<TBitmap> bitmap = bitmapFromBmp({bytes, file.size()}))
                return *std::move(bitmap);
    QImageReader reader(source);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("Cannot read the picture " + source.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return toBitmap(picture);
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

// The device pixel that a position on the control stands for. The window system reports whole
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
    m_bitmap = readPicture(source);
    m_pictureSource = source;
    Invalidate();
}

void TImage::Invalidate()
{
    m_shownStale = true;
    update();
}

void TImage::Invalidate(const TRect &changed)
{
    m_shownStale = true;
    // On a display scaled by a fraction, the device pixels that show bitmap pixel t can reach
    // into logical pixel t + 1; one more logical pixel right and down covers them. At a whole
    // scale they never do, and that pixel more would be converted a second time for nothing.
    const qreal ratio = devicePixelRatioF();
    const int reach = ratio == std::floor(ratio) ? 0 : 1;
    update(QRect(QPoint(changed.left, changed.top),
                 QPoint(changed.right - 1 + reach, changed.bottom - 1 + reach)));
}

void TImage::Refresh()
{
    m_shownStale = true;
    repaint();
}

const QImage &TImage::shownImage()
{
    if (m_shownStale) {
        const TBitmap &bitmap = Bitmap();
        if (m_shown.size() != QSize(bitmap.Width(), bitmap.Height()))
            m_shown = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
        render::copyToRgb32(bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, m_shown.bits(),
                            m_shown.bytesPerLine());
        m_shownStale = false;
    }
    return m_shown;
}

// Converts the bitmap straight into a 32-bit backing store, one pass over the pixels instead of
// a conversion into an image and a draw of that. On a scaled display it enlarges by the same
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
    const QPointF originF = toDevice.map(QPointF(0, 0));
    const QPoint origin = originF.toPoint();
    if (!takesRgb32 || toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() ||
        originF != QPointF(origin))
        return false;

    const TBitmap &bitmap = Bitmap();
    const QSize extent = shownExtent(toDevice.m11());
    QRegion visible;
    for (const QRect &area : region)
        visible += toDevice.mapRect(QRectF(area)).toAlignedRect();
    visible &= QRect(origin, extent) & target.rect();
    if (const QRegion clip = painter.paintEngine()->systemClip(); !clip.isEmpty())
        visible &= clip;
    const bool oneToOne = extent == QSize(bitmap.Width(), bitmap.Height());
    for (const QRect &area : visible) {
        std::uint8_t *to = target.scanLine(area.top()) + 4 * area.left();
        const QRect inImage = area.translated(-origin);
        const render::Rect part{inImage.left(), inImage.top(), inImage.right() + 1,
                                inImage.bottom() + 1};
        if (oneToOne)
            render::copyToRgb32(bitmap, part, to, target.bytesPerLine());
        else
            render::scaleToRgb32(bitmap, extent.width(), extent.height(), part, to,
                                 target.bytesPerLine());
    }
    return true;
}

// How many device pixels the bitmap covers at a device pixel ratio.
QSize TImage::shownExtent(qreal ratio)
{
    const TBitmap &bitmap = Bitmap();
    return {qRound(bitmap.Width() * ratio), qRound(bitmap.Height() * ratio)};
}

// The bitmap pixel shown under a point of the control, by the mapping the painting uses.
QPoint TImage::shownPixelAt(QPointF position)
{
    const qreal ratio = devicePixelRatioF();
    const QSize extent = shownExtent(ratio);
    const TBitmap &bitmap = Bitmap();
    return {render::shownPixel(devicePixel(position.x(), ratio), bitmap.Width(), extent.width()),
            render::shownPixel(devicePixel(position.y(), ratio), bitmap.Height(), extent.height())};
}

// Where a mouse event happened on the control, as exactly as it is known: a scaled display rounds
// position() to whole logical pixels, scenePosition() not. An event that came through no window
// (sent straight to the widget) has a scene position of no use, and its position is exact.
QPointF TImage::exactPosition(const QMouseEvent &event, QPointF position) const
{
    const QPointF fromScene = event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    return (fromScene - position).manhattanLength() <= 1 ? fromScene : position;
}

void TImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QSize shown(Bitmap().Width(), Bitmap().Height());
    if (!QRect(QPoint(0, 0), shown).contains(rect()))
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    if (!paintDirectly(painter, event->region()))
        painter.drawImage(QPoint(0, 0), shownImage());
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

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    release(*event, event->position());
}

// A release at `position` on the control, whichever widget Qt gave it to.
void TImage::release(const QMouseEvent &event, QPointF position)
{
    const std::optional<TMouseButton> button = mouseButton(event.button());
    const QPoint at = shownPixelAt(exactPosition(event, position));
    if (!button)
        return;
    if (*button == TMouseButton::mbLeft) {
        if (!std::exchange(m_leftPressed, false) || blockedByAnotherWindow())
            return;
    } else if (!Bitmap().contains(at.x(), at.y())) {
        return;
    }
    RunHandler([&] { emit MouseUp(this, *button, event.modifiers(), at.x(), at.y()); });
}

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
    const QPoint at = shownPixelAt(exactPosition(*mouse, position));
    if (!isVisible() || !Bitmap().contains(at.x(), at.y()))
        return false;
    if (type == QEvent::MouseButtonRelease)
        release(*mouse, position);
    else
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
