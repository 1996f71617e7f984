#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <windows.h>

namespace platform::win32 {

inline constexpr const char* FormClassName = "TrolvikAutoUpdateForm";

// The window class of every form; registered once, by Application::Initialize or the first form.
ATOM RegisterFormClass();

} // namespace platform::win32
