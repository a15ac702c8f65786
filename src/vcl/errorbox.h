#pragma once

#include <exception>

// Shows a failure's message in a modal error box titled with the program file's name. The box
// opens without a nested message loop, so the code that failed is unwound before anything else
// runs.
void openErrorBox(std::exception_ptr failure);
