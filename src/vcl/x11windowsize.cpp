#include "vcl/x11windowsize.h"

#include <QGuiApplication>
#include <QSize>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The window's size on the X server, or an empty one where the server cannot tell it.
QSize sizeOnTheServer(xcb_connection_t *connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    return reply ? QSize(reply->width, reply->height) : QSize();
}

} // namespace

void fitX11WindowToItsLogicalSize(const QWindow &window)
{
    // Only the xcb platform's windows are X windows: the offscreen one may hold an X connection
    // beside windows of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle())
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window.winId());
    // As Qt sizes the backing store.
    const QSize painted = window.size() * window.devicePixelRatio();
    const QSize onTheServer = sizeOnTheServer(connection, id);
    if (onTheServer.isEmpty() || onTheServer == painted)
        return;
    const std::uint32_t size[] = {std::uint32_t(painted.width()), std::uint32_t(painted.height())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(connection);
}
