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
    update();
}

void TImage::Invalidate(const TRect &changed)
{
    m_shownStale = true;
    update(QRect(QPoint(changed.left, changed.top), QPoint(changed.right - 1, changed.bottom - 1)));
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

// Converts the bitmap straight into a 32-bit backing store drawn 1:1, as the window's usually is:
// one pass over the pixels instead of a conversion into an image and a draw of that. Returns
// false where it cannot, leaving the painting to QPainter.
bool TImage::paintDirectly(QPainter &painter, const QRegion &region)
{
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto &target = *static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    const bool takesRgb32 = target.format() == QImage::Format_RGB32 ||
                            target.format() == QImage::Format_ARGB32_Premultiplied;
    if (!takesRgb32 || target.devicePixelRatio() != 1 ||
        toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::trunc(toDevice.dx()) ||
        toDevice.dy() != std::trunc(toDevice.dy()))
        return false;

    const QPoint offset(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    const TBitmap &bitmap = Bitmap();
    QRegion visible = region & QRect(0, 0, bitmap.Width(), bitmap.Height());
    if (const QRegion clip = painter.paintEngine()->systemClip(); !clip.isEmpty())
        visible &= clip.translated(-offset);
    visible &= target.rect().translated(-offset);
    for (const QRect &area : visible) {
        const QPoint at = area.topLeft() + offset;
        render::copyToRgb32(bitmap, {area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                            target.scanLine(at.y()) + 4 * at.x(), target.bytesPerLine());
    }
    return true;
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
    const std::optional<TMouseButton> button = mouseButton(event->button());
    const QPoint at = event->position().toPoint();
    if (!button)
        return;
    if (*button == TMouseButton::mbLeft) {
        if (!std::exchange(m_leftPressed, false) || blockedByAnotherWindow())
            return;
    } else if (!rect().contains(at)) {
        return;
    }
    RunHandler([&] { emit MouseUp(this, *button, event->modifiers(), at.x(), at.y()); });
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
