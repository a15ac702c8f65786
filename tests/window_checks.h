#pragma once

#include "Unit1.h"

// Checks that the window agrees with its controls, as it must after every event: the plane is
// the fill for the checked mode and the third slider with the crosshair drawn once at
// (lineX, lineY), which equal the position sliders; the swatch and the readout show the plane's
// pixel there; and the six bars carry the mode's ramps. Returns an empty string when all holds,
// otherwise what does not.
QString disagreement(TForm1 &form);

// Lets the window paint what it has pending, then checks that its backing store, what the user
// sees, shows every image control's bitmap 1:1 wherever the control is visible. Not for use inside
// a handler: it runs the event loop.
QString screenDisagreement(TForm1 &form);

// The mode that the checked button names, read from the buttons' captions.
render::ChannelMode checkedModeByCaption(const TForm1 &form);

// Where the slider's thumb stands, for pressing it with the mouse.
QPoint sliderHandleCentre(const TTrackBar *slider);
