/*
 * Backs an image control with a bitmap the control owns, read from a BMP or made on first use, and
 * passes its address to the view base class. Canvas fills and pixel reads both go through
 * TImage::Bitmap, so either can create it. Changed pixels are announced through Invalidate or
 * Refresh, and the view's releases leave as MouseUp.
 */
#include "vcl/image.h"

#include "render/bmp.h"

#include <QFile>
#include <stdexcept>

namespace {

// An uncompressed resource or a file maps without a copy, and a 24-bit BMP holds its pixels as the
// bitmap does: they are copied row by row. The form's pictures are all stored so.
TBitmap readPicture(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the picture " + source.toStdString() + ": " +
                                 file.errorString().toStdString());
    // The mapping ends when file is destroyed, so the returned bitmap must not point into it.
    const uchar *bytes = file.map(0, file.size());
    if (!bytes)
        throw std::runtime_error("Cannot map the picture " + source.toStdString());
    try {
        return TBitmap(render::readBmp({bytes, static_cast<std::size_t>(file.size())}));
    } catch (const std::invalid_argument &wrong) {
        throw std::runtime_error("Cannot read the picture " + source.toStdString() + ": " +
                                 wrong.what());
    }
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
    // The size is taken once: resizing the control later does not resize an existing bitmap.
    if (!m_bitmap) {
        m_bitmap.emplace(width(), height());
        setBitmap(&*m_bitmap);
    }
    return *m_bitmap;
}

void TImage::setPicture(const QString &source)
{
    // A failed read throws before the assignment, leaving the earlier picture and its source path
    // in place.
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
    // QRect includes both corners while TRect excludes right and bottom: left 2 and right 5 give
    // columns 2 to 4.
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
