#include "qt/pointer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// The device pixel under a position in the window: the one that contains it. Window systems
// report positions finer than a pixel (Wayland in 1/256 of a logical pixel, XInput 2 in 1/65536 of
// a device pixel), and Qt divides them by the ratio; a whole device pixel multiplied back can fall
// just short of itself (26 / 1.5 * 1.5 = 25.999…). The tolerance lies far above that error and far
// below the finest step a window system reports.
int devicePixel(qreal position, qreal ratio)
{
    constexpr qreal tolerance = 1.0 / (1 << 20);
    return int(std::floor(position * ratio + tolerance));
}

// Whether the compositor gives the pointer relative to the surface over which it stretches Qt's
// buffer, so that along the window a logical pixel is the buffer's length over the surface's in
// device pixels: Mutter does. KWin, as Qt itself assumes, gives it so that a logical pixel is the
// ratio's device pixels. The protocol tells a client neither, only the desktop its session runs
// (XDG_CURRENT_DESKTOP, a list such as "ubuntu:GNOME").
bool pointerFollowsTheBuffer()
{
    static const bool gnome =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QLatin1String("GNOME"));
    return gnome;
}

// Where a point of the window, in logical pixels, lies in what Qt painted, in logical pixels that
// `ratio` takes to the device pixels of the window's content. On Wayland Qt 6.8 makes the buffer
// the surface's logical size times the ratio, rounded, and asks the compositor to show it over the
// surface (wp_viewporter): 385 logical pixels at 1.25 become 481 device pixels, not 481.25. Mutter
// draws such a buffer pixel for pixel and maps the pointer by the buffer's length (above): 0.3 of
// a device pixel apart from the ratio at the plane's far edge. Where Qt draws the decorations
// itself (GNOME has no others), the surface holds them too, and the content starts at the margins
// times the ratio, each rounded: (3, 30) at 1.25 gives (4, 38) device pixels, not (3.75, 37.5).
// Elsewhere (X11, Qt's offscreen platform) the window's logical pixels are what was painted.
QPointF asPainted(const QWidget &widget, QPointF inWindow, qreal ratio)
{
    const QWindow *handle = widget.window()->windowHandle();
    if (!handle || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return inWindow;
    const QMargins margins = handle->frameMargins();
    const QSize surface = handle->size().grownBy(margins);
    const QSize buffer = surface * ratio;
    if (surface.isEmpty())
        return inWindow;
    const auto along = [ratio](qreal at, int margin, int surfaceLength, int bufferLength) {
        const qreal perLogicalPixel =
            pointerFollowsTheBuffer() ? qreal(bufferLength) / surfaceLength : ratio;
        return ((at + margin) * perLogicalPixel - qRound(margin * ratio)) / ratio;
    };
    return {along(inWindow.x(), margins.left(), surface.width(), buffer.width()),
            along(inWindow.y(), margins.top(), surface.height(), buffer.height())};
}

} // namespace

bool sameRatio(qreal a, qreal b)
{
    return std::abs(a - b) < 1.0 / 1024;
}

qreal pointerRatio(const QWidget &widget)
{
    const QWindow *handle = widget.window()->windowHandle();
    return handle ? handle->devicePixelRatio() : widget.devicePixelRatioF();
}

QPointF exactPositionInWindow(const QMouseEvent &event, const QWidget &receiver)
{
    const QPointF fromReceiver =
        event.position() + QPointF(receiver.mapTo(receiver.window(), QPoint(0, 0)));
    const QPointF fromScene = event.scenePosition();
    return (fromScene - fromReceiver).manhattanLength() <= 1 ? fromScene : fromReceiver;
}

QPoint devicePixelUnder(const QWidget &widget, QPointF inWindow, qreal ratio)
{
    const QPointF at = asPainted(widget, inWindow, ratio);
    return {devicePixel(at.x(), ratio), devicePixel(at.y(), ratio)};
}
