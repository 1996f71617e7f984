#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include "ui/form.h"

#include <windows.h>

namespace ui::win32 {

// The screen's dots per inch; the program is dpi aware, so windows are laid out in real pixels.
int ScreenDpi();

// Layouts are written for 96 dpi: the one place where they become screen pixels and back.
int ScaleFrom96(int pixels);
int ScaleTo96(int pixels);
RECT ScaleFrom96(const Bounds& bounds);

// A font's height, rounded towards zero: a text never outgrows the layout scaled around it (at
// 150 % an 11-pixel font becomes 16 pixels, as the system's own 8-point font does, not 17).
int ScaleFontHeightFrom96(int pixels);

} // namespace ui::win32
