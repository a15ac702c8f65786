/*
 * Works out what the form should show from its checked mode button, its sliders and the crosshair
 * position in lineX and lineY, and compares that with what it holds. One check covers the form's
 * bitmaps and texts, another compares the bitmaps with the pixels grabbed from the screen. Both
 * return an empty string for agreement and otherwise a description of the first fault found. A
 * last helper locates a slider's handle by asking the style.
 */
#include "window_checks.h"

#include "render/crosshair.h"
#include "render/rampbars.h"
#include "render/readout.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Built afresh from the form's inputs, never from its own bitmap. The crosshair is toggled once,
// after the fill, so a form bitmap with a leftover or missing crosshair compares unequal.
render::Bitmap24 expectedPlane(const TForm1 &form)
{
    render::Bitmap24 plane(render::planeSize, render::planeSize);
    render::fillPlane(plane, checkedModeByCaption(form), form.TrackBar3->Position());
    render::toggleCrosshair(plane, lineX, lineY);
    return plane;
}

QString barsDisagreement(TForm1 &form)
{
    // One order runs through the sizes here, the arguments below and the images: expected[0] is
    // compared with Image3, expected[5] with Image8.
    render::Bitmap24 expected[6] = {{10, 256}, {256, 10}, {10, 256},
                                    {10, 256}, {256, 10}, {10, 256}};
    render::paintRampBars(
        {expected[0], expected[1], expected[2], expected[3], expected[4], expected[5]},
        checkedModeByCaption(form));
    TImage *bars[6] = {form.Image3, form.Image4, form.Image5,
                       form.Image6, form.Image7, form.Image8};
    for (int i = 0; i < 6; ++i)
        if (!(static_cast<const render::Bitmap24 &>(bars[i]->Bitmap()) == expected[i]))
            return bars[i]->objectName() + " does not carry the mode's ramp";
    return {};
}

QString readoutDisagreement(TForm1 &form, render::Rgb picked)
{
    // For white these are "255" three times, "FF" three times and "#FFFFFF".
    const QString expected[7] = {text(render::decimalText(picked.red)),
                                 text(render::decimalText(picked.green)),
                                 text(render::decimalText(picked.blue)),
                                 text(render::hexText(picked.red)),
                                 text(render::hexText(picked.green)),
                                 text(render::hexText(picked.blue)),
                                 u'#' + text(render::hexText(picked.red)) +
                                     text(render::hexText(picked.green)) +
                                     text(render::hexText(picked.blue))};
    const QString shown[7] = {form.Label4->Caption(), form.Label5->Caption(),
                              form.Label6->Caption(), form.Label7->Caption(),
                              form.Label8->Caption(), form.Label9->Caption(),
                              form.Edit1->Text()};
    // The index in the message tells the place: 0 to 2 decimal, 3 to 5 hexadecimal, 6 the edit
    // field.
    for (int i = 0; i < 7; ++i)
        if (shown[i] != expected[i])
            return QStringLiteral("readout %1 shows \"%2\", expected \"%3\"")
                .arg(i)
                .arg(shown[i], expected[i]);
    return {};
}

QString swatchDisagreement(TForm1 &form, render::Rgb picked)
{
    const TBitmap &swatch = form.Image2->Bitmap();
    // The size comes first because the loops below read a full 50 x 50 pixels.
    if (swatch.Width() != 50 || swatch.Height() != 50)
        return QStringLiteral("the swatch is not 50 x 50");
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (render::pixelAt(swatch, x, y) != picked)
                return QStringLiteral("swatch pixel %1, %2 is not the picked colour").arg(x).arg(y);
    return {};
}

} // namespace

// Goes by the checked button's caption, not by which button it is. With no button checked, or a
// checked one whose caption is none of these three, the result is none.
render::ChannelMode checkedModeByCaption(const TForm1 &form)
{
    for (const TRadioButton *button : {form.RadioButton1, form.RadioButton2, form.RadioButton3}) {
        if (!button->Checked())
            continue;
        if (button->Caption() == "RG(B)")
            return render::ChannelMode::redGreen;
        if (button->Caption() == "GB(R)")
            return render::ChannelMode::greenBlue;
        if (button->Caption() == "BR(G)")
            return render::ChannelMode::blueRed;
    }
    return render::ChannelMode::none;
}

QString disagreement(TForm1 &form)
{
    // Checked first, since the expected plane and the picked colour below are both taken at lineX,
    // lineY.
    if (lineX != form.TrackBar1->Position() || lineY != form.TrackBar2->Position())
        return QStringLiteral("the crosshair stands at %1, %2 but the sliders at %3, %4")
            .arg(lineX)
            .arg(lineY)
            .arg(form.TrackBar1->Position())
            .arg(form.TrackBar2->Position());
    const render::Bitmap24 plane = expectedPlane(form);
    if (!(static_cast<const render::Bitmap24 &>(form.Image1->Bitmap()) == plane))
        return QStringLiteral("the plane is not the fill with one crosshair at %1, %2")
            .arg(lineX)
            .arg(lineY);
    // Read from the expected plane, crosshair included, so the readout and swatch are held to a
    // computed colour.
    const render::Rgb picked = render::pixelAt(plane, lineX, lineY);
    // All three checks run before the loop starts; their order decides which fault is reported.
    for (const QString &fault : {readoutDisagreement(form, picked),
                                 swatchDisagreement(form, picked), barsDisagreement(form)})
        if (!fault.isEmpty())
            return fault;
    return {};
}

QString screenDisagreement(TForm1 &form)
{
    // Lets pending repaints happen before the grab.
    QApplication::processEvents();
    // A hidden or minimized window has no pixels to compare, which counts as agreement.
    if (!form.isVisible() || form.isMinimized())
        return {};
    const QImage screen =
        form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    for (TImage *image : form.findChildren<TImage *>()) {
        const QPoint origin = image->mapTo(&form, QPoint(0, 0));
        // In the image's own coordinates: with the origin at 10, 20, the screen's corner becomes
        // -10, -20. Covered or clipped pixels are skipped below.
        const QRegion visible = image->visibleRegion() & screen.rect().translated(-origin);
        const TBitmap &bitmap = image->Bitmap();
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (!visible.contains(QPoint(x, y)))
                    continue;
                const render::Rgb p = render::pixelAt(bitmap, x, y);
                // Logical positions index the grab directly, so this relies on one device pixel
                // per logical pixel.
                if (screen.pixel(origin + QPoint(x, y)) != qRgb(p.red, p.green, p.blue))
                    return QStringLiteral("the screen shows pixel %1, %2 of %3 wrongly")
                        .arg(x)
                        .arg(y)
                        .arg(image->objectName());
            }
        }
    }
    return {};
}

// The result is in the slider's own coordinates, for the style and position in force at the call.
QPoint sliderHandleCentre(const TTrackBar *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // Qt puts a vertical slider's minimum at the bottom, so without inverted appearance a vertical
    // one is upside down and a horizontal one is not.
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                : !slider->invertedAppearance();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}
