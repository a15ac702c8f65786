#pragma once

#include "render/bitmap.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

class QAccessibleInterface;

// Shows a 24-bit bitmap at its top-left corner, exactly at any display scale: every bitmap pixel
// covers the device pixels that one integer mapping gives it (render::deviceSpan and
// render::shownPixel), and a release reports the bitmap pixel shown under the pointer by that same
// mapping. It knows nothing of who draws into the bitmap or what a release means.
//
// Releases: a left press on the view captures the mouse, so its release is reported even when the
// pointer has left the view, with a pixel outside the bitmap. Releases of the other buttons are
// reported only over the bitmap, wherever the press was; those it does not report go on to the
// parent. A press that the window system cancels (the window loses the mouse to a popup or a modal
// box, or is deactivated) reports no release at all.
class BitmapView : public QWidget
{
    Q_OBJECT

public:
    explicit BitmapView(QWidget *parent = nullptr);
    ~BitmapView() override;

    // The bitmap to show; the view keeps the pointer, which must outlive it or be replaced. With
    // none the view shows its background.
    void setBitmap(const render::Bitmap24 *bitmap);

    // The bitmap's pixels changed: repaints them at the next paint, all of them or those in
    // `changed`, a rectangle of bitmap pixels.
    void bitmapChanged();
    void bitmapChanged(const QRect &changed);
    // Repaints from the bitmap at once.
    void repaintNow();

    // What the view sends its window when it painted into the window's backing store at another
    // ratio than the window's or than at its last paint: the window is to give the buffer its own
    // ratio and to be painted again whole (TForm).
    static QEvent::Type paintedAtAnotherRatio();

signals:
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QSize bitmapSize() const;
    qreal paintedRatio() const;
    void recordPaintedRatio(const QPainter &painter);
    void updateShown(const QRect &changed);
    const QImage &enlarged(QSize extent);
    void fillGivenButUnshown(QPainter &painter, const QRect &shown) const;
    bool paintDirectly(QPainter &painter, const QRegion &region);
    void paintThroughPainter(QPainter &painter);
    QRect shownRect(QPointF start, qreal ratio) const;
    QRect shownRectInWindow() const;
    QPoint shownPixelAt(QPointF inWindow) const;
    bool release(const QMouseEvent &event);
    bool blockedByAnotherWindow() const;

    const render::Bitmap24 *m_bitmap = nullptr;
    QImage m_enlarged;
    bool m_enlargedStale = true;
    bool m_leftPressed = false;
    qreal m_paintedRatio = 0; // none yet
};

// Screen readers announce a bitmap view as a picture, not as an empty panel: a factory for
// QAccessible::installFactory.
QAccessibleInterface *bitmapViewAccessible(const QString &className, QObject *object);
