#include "vcl/trackbarstyle.h"

#include <QLibraryInfo>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QVersionNumber>

namespace {

// What the track is longer than the range, so that every step moves the thumb one pixel.
int thumbLength(const QStyleOptionSlider &slider)
{
    const int track =
        slider.orientation == Qt::Horizontal ? slider.rect.width() : slider.rect.height();
    return track - (slider.maximum - slider.minimum);
}

int thickness(const QStyleOptionSlider &slider)
{
    return slider.orientation == Qt::Horizontal ? slider.rect.height() : slider.rect.width();
}

// Qt 6.11's Fusion (6.8's did not; the versions between are not on Debian) moves its painter half
// a pixel for the groove and half a pixel more for the fill, which it draws one pixel right of and
// below the groove; its thumb, drawn after the groove, goes the same way. The Qt that draws is the
// one the program runs with, which may be newer than the one it was built with.
bool fusionDrawsTheFillAPixelOff()
{
    return QLibraryInfo::version() >= QVersionNumber(6, 11);
}

// The pixels of the groove that Fusion fills: inside its outline, from the minimum's end to the
// thumb's near edge.
QRect filledPart(const QStyleOptionSlider &slider, const QRect &groove, const QRect &thumb)
{
    QRect part = groove.adjusted(1, 1, -1, -1);
    if (slider.orientation == Qt::Horizontal && slider.upsideDown)
        part.setLeft(thumb.right());
    else if (slider.orientation == Qt::Horizontal)
        part.setRight(thumb.left());
    else if (slider.upsideDown)
        part.setTop(thumb.bottom());
    else
        part.setBottom(thumb.top());
    return part;
}

} // namespace

TrackBarStyle::TrackBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TrackBarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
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
    if (subControlRect(control, option, SC_SliderHandle, widget).contains(point))
        return SC_SliderHandle;
    return option->rect.contains(point) ? SC_SliderGroove : SC_None;
}

void TrackBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_Slider || !slider || !(slider->subControls & SC_SliderGroove) ||
        !fusionDrawsTheFillAPixelOff()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The groove alone: at the minimum Fusion's fill is empty.
    QStyleOptionSlider part = *slider;
    part.subControls = SC_SliderGroove;
    part.sliderPosition = slider->minimum;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
    // The fill, half a pixel back, where it belongs, and only inside the groove's outline.
    part.sliderPosition = slider->sliderPosition;
    const QRect groove = subControlRect(control, slider, SC_SliderGroove, widget);
    const QRect thumb = subControlRect(control, slider, SC_SliderHandle, widget);
    painter->save();
    painter->setClipRect(filledPart(*slider, groove, thumb), Qt::IntersectClip);
    painter->translate(-0.5, -0.5);
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
    painter->restore();
    // The thumb and the rest on their own, without the groove's shift.
    part = *slider;
    part.subControls &= ~SC_SliderGroove;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
}
