#pragma once

#include <QProxyStyle>

// Fusion's slider with the classic track bar's geometry and clicks: a thumb that moves one pixel
// per step, and a left click anywhere beside the thumb that pages. TTrackBar's own part: every
// track bar draws with one instance of it (qt/sharedstyle.h), which owns its Fusion, as a proxy
// style owns its base.
class TrackBarStyle : public QProxyStyle
{
public:
    TrackBarStyle();

    // Fusion scales its thumb with the font resolution; here it takes the room the control gives.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override;
    // Fusion's fill inside its groove, where Qt 6.11 draws it a pixel too far.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override;
    // Every row across the track is the track, not only the few that the groove is drawn on.
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &point, const QWidget *widget) const override;
};
