#pragma once

#include "qt/bitmapview.h"
#include "vcl/bitmap.h"
#include "vcl/types.h"

#include <optional>

class TImage;

struct TBrush
{
    TColor Color = clWhite;
};

// Drawing on an image control's bitmap. Every drawing marks the control for repainting at the
// next paint.
class TCanvas
{
public:
    explicit TCanvas(TImage &image) : m_image(image) {}
    Q_DISABLE_COPY_MOVE(TCanvas)

    TBrush Brush;

    // Paints rect in the brush colour: left and top included, right and bottom excluded,
    // clipped to the bitmap.
    void FillRect(const TRect &rect);

    // The colour of the pixel at column x, row y; std::out_of_range outside the bitmap.
    TColor Pixels(int x, int y) const;

private:
    TImage &m_image;
};

// An image control: a bitmap view with the picture, bitmap and canvas it shows, and its mouse
// releases as OnMouseUp in bitmap pixels (the capture rules are BitmapView's).
class TImage : public BitmapView
{
    Q_OBJECT
    // A stored picture: a resource path read through Qt's image reader into the bitmap.
    Q_PROPERTY(QString Picture READ Picture WRITE setPicture)

public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    // The picture's bitmap, made black at the control's size on first use if none was stored.
    // Writing into it through ScanLine does not by itself repaint the control.
    TBitmap &Bitmap();
    TCanvas &Canvas() { return m_canvas; }

    QString Picture() const { return m_pictureSource; }
    // Throws std::runtime_error when the picture cannot be read.
    void setPicture(const QString &source);

    // Repaints from the bitmap at the next paint, after the running handler has returned: the
    // whole control, or only the part of it that a drawing changed.
    void Invalidate();
    void Invalidate(const TRect &changed);
    // Repaints from the bitmap at once.
    void Refresh();

signals:
    // OnMouseUp: X and Y relative to the image's top-left pixel.
    void MouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    void reportRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel);

    std::optional<TBitmap> m_bitmap;
    TCanvas m_canvas{*this};
    QString m_pictureSource;
};
