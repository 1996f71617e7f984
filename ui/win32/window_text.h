#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <windows.h>

#include <string>

namespace ui::win32 {

// The text of a window: a caption, or the content of a control.
std::string WindowText(HWND window);

} // namespace ui::win32
