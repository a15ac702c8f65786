#pragma once

#include <QPoint>
#include <QPointF>

class QMouseEvent;
class QWidget;

// Where the pointer is, to the device pixel: the rule by which the bitmap view picks a pixel and
// the client area gives a press to the control that shows the pixel under it.

// Whether two ratios are one: two ratios a window can have are at least 1/120 apart (Wayland's
// fractional scales); Qt 6.4 decodes the one it paints with to within 1/65536 of the window's.
bool sameRatio(qreal a, qreal b);

// The ratio by which Qt turned the window system's pointer positions, in device pixels, into the
// logical ones of `widget`'s window: the window's own, exact on every Qt.
qreal pointerRatio(const QWidget &widget);

// Where a mouse event that `receiver` got happened in its window, in logical pixels, as exactly
// as it is known: a scaled display rounds position() to whole logical pixels, scenePosition() not.
// An event that came through no window (sent straight to a widget) has a scene position of no
// use, more than a pixel away; its position is exact then.
QPointF exactPositionInWindow(const QMouseEvent &event, const QWidget &receiver);

// The device pixel of what Qt painted into `widget`'s window that lies under `inWindow`, a point
// of the window in logical pixels that `ratio`, the pointer's, takes to device pixels.
QPoint devicePixelUnder(const QWidget &widget, QPointF inWindow, qreal ratio);
