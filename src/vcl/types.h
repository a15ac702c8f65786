#pragma once

#include "render/bitmap.h"

#include <QObject>

// The plain types that event handlers and drawing calls pass around.

using TObject = QObject;

// A colour value 0x00BBGGRR, red in the lowest byte.
using TColor = render::ColorValue;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

using TRect = render::Rect;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The modifier keys held during a mouse event.
using TShiftState = Qt::KeyboardModifiers;
