#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <windows.h>

namespace ui::win32 {

inline constexpr const char* FormClassName = "TrolvikAutoUpdateForm";

// The window class of every form; registered once, by Application::Initialize or the first form.
ATOM RegisterFormClass();

} // namespace ui::win32
