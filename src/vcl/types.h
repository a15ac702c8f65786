#pragma once

#include "render/bitmap.h"

#include <QObject>

// The plain types that event handlers and drawing calls pass around.

using TObject = QObject;

// A colour value 0x00BBGGRR, red in the lowest byte.
using TColor = render::ColorValue;

inline constexpr TColor clWhite = 0xFFFFFF;

using TRect = render::Rect;

// A mouse's buttons: the three main ones, back and forward (X11's 8 and 9), and any further one
// that a mouse with more reports.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2, mbOther };

// The modifier keys held during a mouse event.
using TShiftState = Qt::KeyboardModifiers;
