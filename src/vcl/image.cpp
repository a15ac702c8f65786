#include "vcl/image.h"

#include "render/bmp.h"

#include <QFile>
#include <QImageReader>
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

TBitmap readPicture(const QString &source)
{
    // An uncompressed resource or a file maps without a copy. A 24-bit BMP holds its pixels as
    // the bitmap does, so they are copied row by row, where decoding through QImage would convert
    // every pixel twice; any other picture goes to Qt's reader.
    QFile file(source);
    if (file.open(QIODevice::ReadOnly))
        if (const uchar *bytes = file.map(0, file.size()))
            try {
                return TBitmap(render::readBmp({bytes, static_cast<std::size_t>(file.size())}));
            } catch (const std::invalid_argument &) {
                // Not the stored pictures' format: Qt's reader knows the others.
            }
    QImageReader reader(source);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error("Cannot read the picture " + source.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return toBitmap(picture);
}

TMouseButton mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    case Qt::BackButton:
        return TMouseButton::mbExtra1;
    case Qt::ForwardButton:
        return TMouseButton::mbExtra2;
    default:
        return TMouseButton::mbOther;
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

TImage::TImage(QWidget *parent) : BitmapView(parent)
{
    connect(this, &BitmapView::released, this, &TImage::reportRelease);
}

TImage::~TImage() = default;

TBitmap &TImage::Bitmap()
{
    if (!m_bitmap) {
        m_bitmap.emplace(width(), height());
        setBitmap(&*m_bitmap);
    }
    return *m_bitmap;
}

void TImage::setPicture(const QString &source)
{
    m_bitmap = readPicture(source);
    setBitmap(&*m_bitmap);
    m_pictureSource = source;
}

void TImage::Invalidate()
{
    bitmapChanged();
}

void TImage::Invalidate(const TRect &changed)
{
    bitmapChanged(
        QRect(QPoint(changed.left, changed.top), QPoint(changed.right - 1, changed.bottom - 1)));
}

void TImage::Refresh()
{
    repaintNow();
}

void TImage::reportRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel)
{
    emit MouseUp(this, mouseButton(button), modifiers, pixel.x(), pixel.y());
}
