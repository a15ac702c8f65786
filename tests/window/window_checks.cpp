/*
 * Compares a running TForm1 window with the pictures and texts that the oracle computes for a
 * WindowState, and reports the first difference as a message, an empty string meaning agreement.
 * expectedImages turns a state into eight pictures, which are then held against the controls' own
 * bitmaps (disagreement) or against device pixels (compareScreen, pictureDisagreement). The two
 * kinds of check share the pictures but not the reading: one goes through ScanLine, the other
 * through an image of the window and the geometry of shownDeviceRect and wholeDevicePixels.
 * repaintChanges needs no oracle, as it compares the window with itself before and after a full
 * repaint. The remaining functions locate a slider's thumb and feed mouse input.
 */
#include "window_checks.h"

#include "oracle.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// A pixel takes three bytes, so pixel 2 of a row starts at byte 6 and has its red in byte 8.
// Nothing here checks the range: the caller must keep x and y inside the bitmap.
oracle::Colour bitmapPixel(const TBitmap &bitmap, int x, int y)
{
    const std::uint8_t *pixel = bitmap.ScanLine(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
}

namespace {

using oracle::Colour;

// A picture's expected pixel at (x, y).
using Picture = std::function<Colour(int x, int y)>;

// One image control with the bitmap it must hold. The size is the bitmap's in picture pixels, not
// the widget's on the form.
struct ExpectedImage
{
    TImage *control;
    int width;
    int height;
    // Asked for x from 0 to width - 1 and y from 0 to height - 1.
    Picture picture;
};

// The pictures are functions evaluated pixel by pixel, not stored images. They capture the state
// by value, so they stay valid after the caller's state is gone; the control pointers still need
// the form alive.
std::vector<ExpectedImage> expectedImages(const TForm1 &form, const WindowState &state)
{
    // Computed once, since the whole swatch in Image2 has this one colour.
    const Colour picked = oracle::planeColour(state.mode, state.slider, state.x, state.y);
    // A bar's colour changes along its long side alone: by row when upright, by column when lying.
    // Pixel (4, 200) of Image3 is thus barColour(mode, 3, 200), the same for all ten columns.
    const auto bar = [mode = state.mode](int number, bool upright) -> Picture {
        if (upright)
            return [=](int, int y) { return oracle::barColour(mode, number, y); };
        return [=](int x, int) { return oracle::barColour(mode, number, x); };
    };
    return {
        {form.Image1, 256, 256,
         [=](int x, int y) {
             return oracle::shownPlaneColour(state.mode, state.slider, state.x, state.y, x, y);
         }},
        {form.Image2, 50, 50, [=](int, int) { return picked; }},
        {form.Image3, 10, 256, bar(3, true)},
        {form.Image4, 256, 10, bar(4, false)},
        {form.Image5, 10, 256, bar(5, true)},
        {form.Image6, 10, 256, bar(6, true)},
        {form.Image7, 256, 10, bar(7, false)},
        {form.Image8, 10, 256, bar(8, true)},
    };
}

QString bitmapDisagreement(const ExpectedImage &expected)
{
    const TBitmap &bitmap = expected.control->Bitmap();
    // The size must be settled before the pixels are read, because bitmapPixel would otherwise
    // read past a smaller bitmap.
    if (bitmap.width() != expected.width || bitmap.height() != expected.height)
        return QStringLiteral("%1 is %2 x %3, not %4 x %5")
            .arg(expected.control->objectName())
            .arg(bitmap.width())
            .arg(bitmap.height())
            .arg(expected.width)
            .arg(expected.height);
    // Goes row by row and stops at the first difference, so the message names the topmost wrong
    // pixel, and the leftmost one in that row.
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Colour want = expected.picture(x, y);
            const Colour got = bitmapPixel(bitmap, x, y);
            if (got != want)
                return QStringLiteral("%1 pixel %2, %3 is %4, expected %5")
                    .arg(expected.control->objectName())
                    .arg(x)
                    .arg(y)
                    .arg(oracle::describe(got), oracle::describe(want));
        }
    }
    return {};
}

// What the controls must hold whatever the state: each mode button its caption, and exactly one
// of them checked.
QString buttonsDisagreement(const TForm1 &form)
{
    // The order matters: the button at index mode - 1 must carry the caption of that mode.
    const TRadioButton *buttons[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3};
    int checked = 0;
    for (int mode = 1; mode <= 3; ++mode) {
        if (buttons[mode - 1]->Caption() != oracle::modeCaption(mode))
            return buttons[mode - 1]->objectName() + " is captioned " +
                   buttons[mode - 1]->Caption();
        checked += buttons[mode - 1]->Checked() ? 1 : 0;
    }
    // None checked fails as well as two or three; stateOfControls can name a single mode only when
    // this holds.
    if (checked != 1)
        return QStringLiteral("%1 mode buttons are checked, not one").arg(checked);
    return {};
}

QString crosshairDisagreement(const WindowState &expected)
{
    // lineX and lineY are globals rather than members of the form, which is why this check takes
    // no form.
    if (lineX != expected.x || lineY != expected.y)
        return QStringLiteral("the crosshair is recorded at %1, %2, expected %3, %4")
            .arg(lineX)
            .arg(lineY)
            .arg(expected.x)
            .arg(expected.y);
    return {};
}

QString readoutDisagreement(const TForm1 &form, Colour picked)
{
    // Runs parallel to the two arrays below, so the three must keep one order: index 3, for
    // example, is the red part in hexadecimal, shown by Label7.
    const QString expected[7] = {
        oracle::decimalText(picked.red),  oracle::decimalText(picked.green),
        oracle::decimalText(picked.blue), oracle::hexText(picked.red),
        oracle::hexText(picked.green),    oracle::hexText(picked.blue),
        oracle::colourText(picked)};
    const QString shown[7] = {form.Label4->Caption(), form.Label5->Caption(),
                              form.Label6->Caption(), form.Label7->Caption(),
                              form.Label8->Caption(), form.Label9->Caption(),
                              form.Edit1->Text()};
    const char *names[7] = {"Label4", "Label5", "Label6", "Label7", "Label8", "Label9", "Edit1"};
    for (int i = 0; i < 7; ++i)
        if (shown[i] != expected[i])
            return QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                .arg(QLatin1String(names[i]), shown[i], expected[i]);
    return {};
}

// Compares the device pixels of one image control that `screen` holds and the window shows, and
// counts them into `compared`.
QString shownDisagreement(const QImage &screen, const QWidget &window, qreal ratio,
                          const ExpectedImage &expected, long &compared)
{
    // The span comes from the picture's size, so it is the area the picture should cover, whatever
    // the widget's own size.
    const QRect shown =
        shownDeviceRect(*expected.control, QSize(expected.width, expected.height), ratio);
    // A control in full view shows on every device pixel of its span, its edges' included, which
    // lie partly outside its logical pixels at a fractional scale; one partly hidden, on the device
    // pixels wholly inside what shows of it.
    const QRegion inView = expected.control->visibleRegion();
    // visibleRegion is in the control's coordinates, while the screen image is in the window's, so
    // the region has to be moved by this offset.
    const QPoint place = expected.control->mapTo(&window, QPoint(0, 0));
    // Clipping to the screen's rectangle keeps every screen.pixel call below in range. A control
    // wholly hidden leaves an empty region, and the loop then compares nothing.
    const QRegion visible = (inView == QRegion(expected.control->rect())
                                 ? QRegion(shown)
                                 : wholeDevicePixels(inView.translated(place), ratio) & shown) &
                            screen.rect();
    for (const QRect &area : visible) {
        for (int sy = area.top(); sy <= area.bottom(); ++sy) {
            for (int sx = area.left(); sx <= area.right(); ++sx) {
                // Offsets count from the picture's corner, not from the visible area's, so a
                // control whose left part is hidden is still matched with the right picture
                // pixels.
                const int dx = sx - shown.left();
                const int dy = sy - shown.top();
                // On a span of 384 device pixels for a picture 256 wide, offset 100 shows picture
                // pixel 66, as 100 * 256 / 384 is 66.67 rounded down.
                const int x = oracle::shownPixel(dx, expected.width, shown.width());
                const int y = oracle::shownPixel(dy, expected.height, shown.height());
                const Colour want = expected.picture(x, y);
                const QRgb got = screen.pixel(sx, sy);
                // Only red, green and blue are compared; the alpha of the screen's pixel plays no
                // part.
                if (Colour{qRed(got), qGreen(got), qBlue(got)} != want)
                    return QStringLiteral(
                               "device pixel %1, %2 of %3 shows %4, expected its pixel %5, %6: %7")
                        .arg(dx)
                        .arg(dy)
                        .arg(expected.control->objectName(),
                             oracle::describe({qRed(got), qGreen(got), qBlue(got)}))
                        .arg(x)
                        .arg(y)
                        .arg(oracle::describe(want));
            }
        }
        // Counted once the whole area has matched, so after a fault the area that holds it is
        // missing from the count.
        compared += long(area.width()) * area.height();
    }
    return {};
}

} // namespace

// Rounds each rectangle inwards: the near edges up, the far edges down. At a ratio of 1.5, logical
// columns 1 to 3 span 1.5 to 6, which gives device columns 2 to 5. A device pixel shared by two of
// the region's rectangles is left out, as each is rounded on its own.
QRegion wholeDevicePixels(const QRegion &logical, qreal ratio)
{
    QRegion device;
    for (const QRect &area : logical) {
        const int left = int(std::ceil(area.left() * ratio));
        const int top = int(std::ceil(area.top() * ratio));
        // QRect's right() is the last column inside the rectangle, so the far edge lies one
        // further; the same goes for bottom().
        const int right = int(std::floor((area.right() + 1) * ratio));
        const int bottom = int(std::floor((area.bottom() + 1) * ratio));
        // A thin rectangle may hold no whole device pixel: at 1.25, logical column 1 spans 1.25 to
        // 2.5, and both edges round to 2.
        if (right > left && bottom > top)
            device += QRect(left, top, right - left, bottom - top);
    }
    return device;
}

QRect shownDeviceRect(const QWidget &control, QSize size, qreal ratio)
{
    // The span depends on the position as well as the size, so the place within the top-level
    // window is needed first.
    const QPoint place = control.mapTo(control.window(), QPoint(0, 0));
    const oracle::DeviceSpan across = oracle::deviceSpan(place.x(), size.width(), ratio);
    const oracle::DeviceSpan down = oracle::deviceSpan(place.y(), size.height(), ratio);
    return {across.first, down.first, across.extent, down.extent};
}

QString describe(const WindowState &state)
{
    return QStringLiteral("mode %1, third slider %2, pick %3, %4")
        .arg(state.mode)
        .arg(state.slider)
        .arg(state.x)
        .arg(state.y);
}

WindowState stateOfControls(const TForm1 &form)
{
    // Mode 0 stands until a checked button with a known caption is found, and equals none of the
    // modes 1 to 3.
    WindowState state{0, form.TrackBar3->Position(), form.TrackBar1->Position(),
                      form.TrackBar2->Position()};
    // The mode follows from the caption, not from which button it is, so a wrongly captioned
    // button yields the mode its caption names.
    for (const TRadioButton *button : {form.RadioButton1, form.RadioButton2, form.RadioButton3})
        for (int mode = 1; mode <= 3; ++mode)
            if (button->Checked() && button->Caption() == oracle::modeCaption(mode))
                state.mode = mode;
    return state;
}

namespace {

// Everything but the controls' own state: the crosshair's record, the readout and every picture.
QString stateShownDisagreement(TForm1 &form, const WindowState &expected)
{
    if (QString fault = crosshairDisagreement(expected); !fault.isEmpty())
        return fault;
    // The readout is checked against the plane's colour without the crosshair, which would
    // otherwise cover the picked point.
    const Colour picked =
        oracle::planeColour(expected.mode, expected.slider, expected.x, expected.y);
    if (QString fault = readoutDisagreement(form, picked); !fault.isEmpty())
        return fault;
    for (const ExpectedImage &image : expectedImages(form, expected))
        if (QString fault = bitmapDisagreement(image); !fault.isEmpty())
            return fault;
    return {};
}

} // namespace

QString disagreement(TForm1 &form, const WindowState &expected)
{
    // Comes first because the mode read from the controls means something only when the captions
    // are right and one button is checked.
    if (QString fault = buttonsDisagreement(form); !fault.isEmpty())
        return fault;
    if (const WindowState held = stateOfControls(form); held != expected)
        return QStringLiteral("the controls hold %1, expected %2")
            .arg(describe(held), describe(expected));
    return stateShownDisagreement(form, expected);
}

QString disagreement(TForm1 &form)
{
    // Here the expected mode itself comes from the buttons, so a fault in them must end the check
    // before the oracle is asked for mode 0.
    if (QString fault = buttonsDisagreement(form); !fault.isEmpty())
        return fault;
    return stateShownDisagreement(form, stateOfControls(form));
}

ScreenComparison compareScreen(TForm1 &form, const WindowState &expected)
{
    // Paints still pending would leave old pixels in the backing store and show up as false
    // differences.
    QApplication::processEvents();
    ScreenComparison result;
    const qreal ratio = form.devicePixelRatioF();
    // Summed before any early return, so pictured is filled in even for a hidden window.
    for (const ExpectedImage &image : expectedImages(form, expected)) {
        const QRect shown =
            shownDeviceRect(*image.control, QSize(image.width, image.height), ratio);
        result.pictured += long(shown.width()) * shown.height();
    }
    if (!form.isVisible() || form.isMinimized()) {
        result.nothingShown = true;
        result.fault =
            QStringLiteral("the window is not shown, so nothing on the screen can be compared");
        return result;
    }
    // The image belongs to the backing store and is read in place, so no events may run until the
    // comparison is over.
    const QImage *screen = backingStoreImage(form);
    if (!screen) {
        result.fault = QStringLiteral("the window has no backing store image");
        return result;
    }
    // Stops at the first control that differs; compared then covers the controls before it and the
    // areas of this one that had matched.
    for (const ExpectedImage &image : expectedImages(form, expected)) {
        result.fault = shownDisagreement(*screen, form, ratio, image, result.compared);
        if (!result.fault.isEmpty())
            return result;
    }
    // Without this, a window showing no picture pixel would pass, since nothing compared means
    // nothing found wrong.
    result.nothingShown = result.compared == 0;
    if (result.nothingShown)
        result.fault = QStringLiteral("the window, %1 x %2, shows none of its pictures: nothing "
                                      "was compared")
                           .arg(form.width())
                           .arg(form.height());
    return result;
}

void repaintEveryControl(QWidget &window)
{
    // repaint() paints at once instead of queueing an update, so repaintChanges can read the
    // result straight afterwards.
    window.repaint();
    for (QWidget *control : window.findChildren<QWidget *>())
        control->repaint();
}

// Qt's raster engine may anti-alias a slider's curved edge one level apart when it repaints
// part of the slider rather than all of it (Fusion's thumb at a scale of 1.1, after a drag): there
// a level either way is the same picture. Everything else, the program's pictures and the form's
// background above all, must repaint exactly.
namespace {

// The widget is looked up in logical coordinates, hence the division by the ratio. Over the bare
// form childAt gives null, the cast gives null too, and the difference counts. Each channel is
// judged alone: 100 against 101 passes, 100 against 102 does not.
bool antiAliasedApart(const TForm1 &form, QPoint device, qreal ratio, QRgb shown, QRgb repainted)
{
    const QWidget *under = form.childAt((QPointF(device) / ratio).toPoint());
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    return qobject_cast<const QAbstractSlider *>(under) && near(qRed(shown), qRed(repainted)) &&
           near(qGreen(shown), qGreen(repainted)) && near(qBlue(shown), qBlue(repainted));
}

} // namespace

QString repaintChanges(TForm1 &form)
{
    QApplication::processEvents();
    const QImage *store = backingStoreImage(form);
    if (!store)
        return QStringLiteral("the window has no backing store image");
    // A deep copy is needed because the repaint draws into the same store, and the old pixels
    // would be lost.
    const QImage shown = store->copy();
    repaintEveryControl(form);
    // Fetched again, since the earlier pointer may not outlast a repaint; equal sizes are required
    // for the pixel loop to stay in range.
    const QImage *after = backingStoreImage(form);
    if (!after || after->size() != shown.size())
        return QStringLiteral("the window changed size on a repaint");
    const qreal ratio = form.devicePixelRatioF();
    int count = 0;
    QPoint first;
    // The order of the conditions matters: the widget lookup runs just for pixels that differ, and
    // count rises only for differences that are not excused, its first rise recording the place.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != after->pixel(x, y) &&
                !antiAliasedApart(form, QPoint(x, y), ratio, shown.pixel(x, y),
                                  after->pixel(x, y)) &&
                count++ == 0)
                first = {x, y};
    if (count == 0)
        return {};
    const QWidget *under = form.childAt((QPointF(first) / form.devicePixelRatioF()).toPoint());
    // The arguments fill the placeholders by number, not by position in the text, so the widget's
    // name comes last as %8. The colours are printed as eight hexadecimal digits, alpha first.
    return QStringLiteral("%1 of the window's %2 x %3 device pixels differ from a full repaint, "
                          "the first at %4, %5 (on %8): shown %6, repainted %7")
        .arg(count)
        .arg(shown.width())
        .arg(shown.height())
        .arg(first.x())
        .arg(first.y())
        .arg(shown.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(after->pixel(first), 8, 16, QLatin1Char('0'))
        .arg(under ? under->objectName() + " " + under->metaObject()->className()
                   : QStringLiteral("the form"));
}

QString screenDisagreement(TForm1 &form, const WindowState &expected)
{
    return compareScreen(form, expected).fault;
}

QString pictureDisagreement(const QImage &picture, TForm1 &form, qreal ratio,
                            const WindowState &expected)
{
    // Required by shownDisagreement but not reported: an empty result does not tell how much was
    // compared. What counts as visible is still taken from the live form, not from the picture.
    long compared = 0;
    for (const ExpectedImage &image : expectedImages(form, expected))
        if (QString fault = shownDisagreement(picture, form, ratio, image, compared);
            !fault.isEmpty())
            return fault;
    return {};
}

QString screenDisagreement(TForm1 &form)
{
    return screenDisagreement(form, stateOfControls(form));
}

QPoint sliderHandleCentre(const TTrackBar *slider)
{
    QStyleOptionSlider option;
    // Fills in what all widgets share, such as the rectangle and the state; the slider's own
    // values have to be copied one by one below.
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // Qt draws a vertical slider's minimum at the bottom unless its appearance is inverted, so the
    // flag has the opposite sense for the two orientations.
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                : !slider->invertedAppearance();
    // The style decides where the thumb is, so the point follows whichever style is in use. It is
    // in the slider's own coordinates.
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

const QImage *backingStoreImage(const QWidget &window)
{
    QBackingStore *store = window.backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The device type must be known before the cast below, which checks nothing itself. The image
    // stays the store's property, and later paints change it.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    return static_cast<const QImage *>(device);
}

void deliverMouseAtDevicePoint(QWindow *window, QPointF device, QEvent::Type type,
                               Qt::MouseButtons buttons, Qt::MouseButton button, int timestamp,
                               Qt::KeyboardModifiers modifiers)
{
    // The fraction is kept: device position 101 at a ratio of 1.25 becomes 80.8, not 81.
    const QPointF local = device / window->devicePixelRatio();
    // Qt tells a double-click by the time between presses, so a caller sending several events has
    // to give rising timestamps.
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), buttons, button, type, modifiers,
                        timestamp);
}

double reportedFraction(std::mt19937 &random)
{
    constexpr int steps = 65536;
    // The draw includes both ends, 0 to 65535, so the result is at least 0 and below 1; a draw of
    // 16384 gives 0.25. Dividing by a power of two is exact in a double.
    return std::uniform_int_distribution(0, steps - 1)(random) / double(steps);
}
