#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <windows.h>

namespace ui::win32 {

// The keyboard of a dialog in the program's forms: Enter presses the focused button or else the
// default button, Esc presses the cancel button (and nothing else), Tab and the arrow keys move the
// focus. Returns true when message was handled and must not be dispatched.
bool HandleFormKey(MSG& message);

} // namespace ui::win32
