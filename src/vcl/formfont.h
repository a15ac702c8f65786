#pragma once

#include <QFont>

// The form's font: an 8-point "Tahoma" (Wine's, where Debian's fonts-wine is installed), or the
// desktop's sans-serif at 8 points where no Tahoma is found.
QFont formFont();
