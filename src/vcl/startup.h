#pragma once

#include <QApplication>
#include <memory>

// Starts Qt's application object, given the program's name alone: the program takes no command
// line, and Qt's own options (-reverse, -style, -platform) would change the window. `argv` must
// outlive the object, as main's does.
//
// What cannot show a window is refused first, with one line on the standard error ("cannot open a
// window: ...") and status 1, where Qt would wait, crash or abort with advice to reinstall: no
// display, a display scale outside 1 to 8 (from the scale settings or the font resolution), a
// display it cannot connect to, a platform without a screen, an 8-bit display.
std::unique_ptr<QApplication> startApplication(int argc, char **argv);
