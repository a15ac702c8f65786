#pragma once

#include "Unit1.h"
#include "oracle.h"

#include <QEvent>
#include <random>

class QImage;
class QWindow;

// The state the window must be in: the checked mode (1 "RG(B)", 2 "GB(R)", 3 "BR(G)"), the third
// slider, and the picked point, where both position sliders stand and the crosshair is drawn.
struct WindowState
{
    int mode = 1;
    int slider = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const WindowState &, const WindowState &) = default;
};

QString describe(const WindowState &state);

// Pixel (x, y) of a control's bitmap, read from its bytes (blue, green, red, as the control
// stores them), through no code of the program's.
oracle::Colour bitmapPixel(const TBitmap &bitmap, int x, int y);

// The state that the window's controls hold: the mode that the checked button's caption names.
WindowState stateOfControls(const TForm1 &form);

// Checks the window against the expected state, as it must agree after every event: the controls
// and the crosshair's place hold the state; the plane is the fill for its mode and third slider
// with the crosshair drawn once at the picked point; the swatch and the readout show the plane's
// colour there; the six bars carry the mode's ramps. Every expected pixel and text comes from
// tests/common/oracle.h. Returns an empty string when all holds, otherwise what does not.
QString disagreement(TForm1 &form, const WindowState &expected);
// The same, for the state that the controls hold: everything above but the controls' own state,
// which there is nothing to compare with.
QString disagreement(TForm1 &form);

// Lets the window paint what it has pending, then checks that its backing store, what the user
// sees, shows every image control's expected picture device pixel by device pixel wherever the
// control is visible: 1:1, or enlarged on a scaled display over the device pixels that
// oracle::deviceSpan gives, where device offset d of an extent E shows picture pixel
// floor(d * size / E). A window that is hidden or minimised shows nothing and fails the check, as
// does one shrunk or scrolled so far that it shows no device pixel of any picture.
// Not for use inside a handler: it runs the event loop.
struct ScreenComparison
{
    QString fault;             // empty when every device pixel compared shows what it must
    long compared = 0;         // device pixels of the pictures compared
    long pictured = 0;         // device pixels that the pictures cover at the window's scale
    bool nothingShown = false; // minimised, hidden, or no device pixel of a picture shown
};
ScreenComparison compareScreen(TForm1 &form, const WindowState &expected);
QString screenDisagreement(TForm1 &form, const WindowState &expected);
QString screenDisagreement(TForm1 &form);

// Repaints the whole window, every control itself: a repaint of the window alone leaves out the
// controls that paint every pixel of their own (Qt's opaque widgets).
void repaintEveryControl(QWidget &window);

// The device pixels of the whole backing store, every control's and the form's, scrolled or not,
// that a repaint of everything changes: pixels a paint left stale. Runs the event loop first.
QString repaintChanges(TForm1 &form);

// The same check of a picture of the whole window in device pixels at `ratio`, painted some other
// way than into the backing store (QWidget::render into an image of another format, say).
QString pictureDisagreement(const QImage &picture, TForm1 &form, qreal ratio,
                            const WindowState &expected);

// The device pixels of the window that show a picture of `size` pixels at the control's top-left
// corner, by oracle::deviceSpan.
QRect shownDeviceRect(const QWidget &control, QSize size, qreal ratio);

// The window's backing store, in device pixels, where it is an image (as on the offscreen
// platform); null elsewhere.
const QImage *backingStoreImage(const QWidget &window);

// Hands a mouse event to Qt as the window system does: at a point of the window in device pixels,
// whole as XTest gives them or between pixels as Wayland and XInput 2 report a pointer, which Qt
// divides by the display's scale in floating point.
void deliverMouseAtDevicePoint(QWindow *window, QPointF device, QEvent::Type type,
                               Qt::MouseButtons buttons, Qt::MouseButton button, int timestamp,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// How far past a device pixel's corner a real pointer can stand, drawn at random: XInput 2 reports
// positions in 1/65536 of a device pixel, and Wayland's 1/256 of a logical pixel falls on that grid
// at whole scales. No window system reports anything finer.
double reportedFraction(std::mt19937 &random);

// The device pixels wholly inside a region given in logical pixels, at a device pixel ratio.
QRegion wholeDevicePixels(const QRegion &logical, qreal ratio);

// Where the slider's thumb stands, for pressing it with the mouse.
QPoint sliderHandleCentre(const TTrackBar *slider);
