#include "vcl/fit.h"

#include <QFontMetricsF>
#include <QWidget>
#include <QtMath>
#include <algorithm>

namespace {

constexpr qreal smallestPoints = 6;
constexpr qreal step = 0.5;

bool allFit(const QFont &font, const QList<TextRoom> &texts)
{
    const QFontMetricsF metrics(font);
    return std::all_of(texts.begin(), texts.end(), [&](const TextRoom &text) {
        return qCeil(metrics.horizontalAdvance(text.text)) <= text.width;
    });
}

} // namespace

QFont fontFitting(const QFont &font, const QList<TextRoom> &texts)
{
    QFont fitted = font;
    while (!allFit(fitted, texts) && fitted.pointSizeF() - step >= smallestPoints)
        fitted.setPointSizeF(fitted.pointSizeF() - step);
    return fitted;
}

QFont unfittedFont(const QWidget &control)
{
    return control.parentWidget() ? control.parentWidget()->font() : control.font();
}
