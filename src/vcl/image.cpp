/*
 * Loads pictures into 24-bit bitmaps and ties each image control to the one bitmap it owns. A
 * picture is first tried as a plain BMP copied row by row, and goes through Qt's image reader only
 * when that yields nothing. The control hands the base view a pointer to its own bitmap, so canvas
 * drawing and loaded pictures end up in the same pixels, and changes are announced to the view
 * separately. Releases reported by the view come back out as mouse events with the button
 * translated.
 */
#include "vcl/image.h"

#include <QFile>
#include <QImageReader>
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

// The caller must have checked that the bytes exist. Starting at the last, most significant byte,
// 28 01 gives 0x01, then 0x0128 = 296.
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
    // The size test comes first because the field reads after it reach up to byte 34.
    if (bytes.size() < headersEnd || !bytes.startsWith("BM") || littleEndian(bytes, 14, 4) < 40 ||
        littleEndian(bytes, 26, 2) != 1 || littleEndian(bytes, 28, 2) != 24 ||
        littleEndian(bytes, 30, 4) != 0)
        return std::nullopt;
    const qint64 pixelsAt = littleEndian(bytes, 10, 4);
    const int width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const int height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    // Computed in 64 bits before the width is checked, so no header value can overflow it: a width
    // of 5 takes 15 bytes, padded to 16.
    const qint64 rowBytes = (3 * qint64(width) + 3) / 4 * 4;
    // A negative height, which marks rows stored top-down, is refused here and left to Qt's
    // reader.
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
    // The mapping ends with `file`, so the pixels must be copied out before returning. A file that
    // cannot be opened or mapped falls through to the reader, whose error text goes into the
    // exception.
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
    // Later changes of the control's size do not remake the bitmap.
    if (!m_bitmap) {
        m_bitmap.emplace(width(), height());
        setBitmap(&*m_bitmap);
    }
    return *m_bitmap;
}

void TImage::setPicture(const QString &source)
{
    // If reading throws, the former bitmap and source both stay.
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
    // TRect excludes its right and bottom, QRect's corners are included: left 10 and right 13
    // become columns 10 to 12.
    bitmapChanged(
        QRect(QPoint(changed.left, changed.top), QPoint(changed.right - 1, changed.bottom - 1)));
}

void TImage::Refresh()
{
    repaintNow();
}

void TImage::reportRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel)
{
    // Buttons without a TMouseButton equivalent raise no event.
    if (const std::optional<TMouseButton> named = mouseButton(button))
        emit MouseUp(this, *named, modifiers, pixel.x(), pixel.y());
}
