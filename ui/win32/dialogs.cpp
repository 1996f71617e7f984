#include "ui/win32/task_windows.h"

// ui::MessageBox, not the system's macro of that name.
#undef MessageBox

#include "ui/dialogs.h"

namespace ui {

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    HWND owner = GetActiveWindow();
    const win32::TaskWindowsDisabled disabled(owner);
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

} // namespace ui
