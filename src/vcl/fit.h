#pragma once

#include <QFont>
#include <QString>

// The font, or the same font made smaller in half-point steps, in which `text` takes at most
// `width` pixels. The places and sizes of the controls were laid out for an 8-point Tahoma; where
// another font stands in for it and runs wider, a text keeps its whole width visible this way.
// Never goes below 6 points.
QFont fontFitting(const QFont &font, const QString &text, int width);
