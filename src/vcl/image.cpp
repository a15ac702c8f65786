#include "vcl/image.h"

#include "render/rgb32.h"
#include "vcl/application.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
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
        render::copyToRgb32(bitmap, m_shown.bits(), m_shown.bytesPerLine());
        m_shownStale = false;
    }
    return m_shown;
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &image = shownImage();
    if (!QRect(QPoint(0, 0), image.size()).contains(rect()))
        painter.fillRect(rect(), palette().brush(backgroundRole()));
    painter.drawImage(QPoint(0, 0), image);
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
        if (!std::exchange(m_leftPressed, false))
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
    case QEvent::WindowBlocked:
    case QEvent::Hide:
        m_leftPressed = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
