#include "vcl/fit.h"

#include <QFontMetrics>

namespace {

constexpr qreal smallestPoints = 6;
constexpr qreal step = 0.5;

} // namespace

QFont fontFitting(const QFont &font, const QString &text, int width)
{
    QFont fitted = font;
    while (QFontMetrics(fitted).horizontalAdvance(text) > width &&
           fitted.pointSizeF() - step >= smallestPoints)
        fitted.setPointSizeF(fitted.pointSizeF() - step);
    return fitted;
}
