/*
 * Draws a slider with Fusion, but with a thumb that takes up whatever length the range leaves of
 * the track and is as thick as the whole control. The hit test asks for the handle's rectangle
 * through the same metrics, so a press is judged against that thumb. Anything not overridden goes
 * to the base style.
 */
#include "qt/trackbarstyle.h"

#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// What the track is longer than the range, so that every step moves the thumb one pixel.
int thumbLength(const QStyleOptionSlider &slider)
{
    const int track =
        slider.orientation == Qt::Horizontal ? slider.rect.width() : slider.rect.height();
    // A 120-pixel track with a range of 0 to 100 gives a 20-pixel thumb, which leaves 100 pixels
    // of travel for 100 steps.
    return track - (slider.maximum - slider.minimum);
}

int thickness(const QStyleOptionSlider &slider)
{
    return slider.orientation == Qt::Horizontal ? slider.rect.height() : slider.rect.width();
}

} // namespace

TrackBarStyle::TrackBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TrackBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // A range as long as the track or longer leaves no positive length, so Fusion's own thumb
    // length applies instead.
    if (metric == PM_SliderLength && slider && thumbLength(*slider) > 0)
        return thumbLength(*slider);
    if (metric == PM_SliderThickness && slider)
        return thickness(*slider);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int TrackBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returned) const
{
    switch (hint) {
    case SH_Slider_AbsoluteSetButtons:
        return Qt::NoButton;
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

QStyle::SubControl TrackBarStyle::hitTestComplexControl(ComplexControl control,
                                                        const QStyleOptionComplex *option,
                                                        const QPoint &point,
                                                        const QWidget *widget) const
{
    if (control != CC_Slider)
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    // The handle is tested first because it lies inside the option's rectangle, all the rest of
    // which counts as groove.
    if (subControlRect(control, option, SC_SliderHandle, widget).contains(point))
        return SC_SliderHandle;
    return option->rect.contains(point) ? SC_SliderGroove : SC_None;
}
