#pragma once

#include "vcl/bitmap.h"
#include "vcl/types.h"

#include <QImage>
#include <QWidget>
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

// Shows a 24-bit bitmap 1:1 at the control's top-left pixel, and reports mouse releases on it.
//
// Mouse releases: a left press on the image captures the mouse, so its release is reported even
// when the pointer has left the image, with coordinates outside it. Releases of the other buttons
// are reported only over the image. A press that the window system cancels (the window loses
// the mouse to a popup or a modal box, or is deactivated) reports no release at all.
class TImage : public QWidget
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateShown(const QRect &changed);
    const QImage &shownImage(QSize extent);
    bool paintDirectly(QPainter &painter, const QRegion &region);
    void paintThroughPainter(QPainter &painter);
    QRect shownRect(QPointF start, qreal ratio);
    QRect shownRectInWindow();
    QPoint shownPixelAt(QPointF inWindow);
    QPointF positionInWindow(const QMouseEvent &event, QPointF position) const;
    bool release(const QMouseEvent &event, QPointF position);
    bool blockedByAnotherWindow() const;

    std::optional<TBitmap> m_bitmap;
    TCanvas m_canvas{*this};
    QString m_pictureSource;
    QImage m_shown;
    bool m_shownStale = true;
    bool m_leftPressed = false;
};
