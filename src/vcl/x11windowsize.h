#pragma once

class QWindow;

// Gives an X11 window the size in device pixels that its logical size maps to, where the window
// system gave it another.
//
// A window manager or the user may size a window between two logical pixels (440 device rows at
// 1.45 lie between 303 and 304 logical ones). Qt keeps the logical size nearest and a backing
// store of the device pixels that size maps to (439 rows), so nothing Qt paints ever reaches the
// window's last device row or column, and the X server leaves there whatever the screen showed
// before: the rows a scroll moved away. Qt 6.4 resizes the window when asked for its own logical
// size again; Qt 6.8 takes that for no change, so the window asks the X server itself. Nothing on
// other platforms, and nothing where the sizes agree.
void fitX11WindowToItsLogicalSize(const QWindow &window);
