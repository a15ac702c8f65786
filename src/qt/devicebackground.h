#pragma once

class QPaintDevice;
class QPaintEvent;
class QWidget;

// Paints a window's background in device pixels, out to the last one its backing store has.
//
// Qt gives each widget the device pixels of its logical area scaled and rounded, and a painter
// fills those whose centres a logical rectangle covers. Where an edge falls on half a device pixel
// the two disagree: at 110/96 Qt 6.8 gives the form device column 412 beside Image6 (logical 360,
// device 412.5) but fills it for no one. And where the window's edge falls between two device
// pixels its backing store can have one device column or row more than Qt gives any widget (385
// logical pixels at 1.1 are 423.5 device pixels: Qt 6.4 gives 423 and shows 424). Either would
// show whatever the memory held, so the window paints its background in device pixels: all that
// Qt gives it, and straight into the backing store the column and row past its edge. For the
// paint event of the window, in its background role.
void paintBackgroundInDevicePixels(QWidget &window, const QPaintEvent &event);

// Paints the window's background where `control` stands, in the same device pixels and colour as
// the window paints it there, for a control that stands on the window's background alone and
// paints its own beneath what it draws (Qt::WA_OpaquePaintEvent): Qt then repaints the control
// alone, not the window and the widgets between. For the control's paint event.
// `redirectedTo` is where Qt redirects the control's painting (QWidget::redirected, which only the
// control itself may ask), its window's backing store: the background is written there directly
// where it can be.
void paintWindowBackgroundBeneath(QWidget &control, const QPaintEvent &event,
                                  QPaintDevice *redirectedTo);
