#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <windows.h>

namespace ui::win32 {

inline constexpr const char* FormClassName = "TrolvikAutoUpdateForm";

// The window class of every form, registered with the common controls' classes that forms use;
// once, by the first form.
ATOM RegisterFormClass();

// Whether a form's window exists now, shown or hidden: before the first one the program has no
// window that events could be meant for.
[[nodiscard]] bool FormWindowsExist() noexcept;

} // namespace ui::win32
