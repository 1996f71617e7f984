#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <windows.h>

#include <string>

namespace platform::win32 {

// The text of a window: a caption, or the content of a control.
std::string WindowText(HWND window);

} // namespace platform::win32
