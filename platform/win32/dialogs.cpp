#include "platform/win32/display_connection.h"
#include "platform/win32/task_windows.h"

// platform::MessageBox, not the system's macro of that name.
#undef MessageBox

#include "platform/dialogs.h"

namespace platform {

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    win32::AwaitDisplayConnection();
    HWND owner = GetActiveWindow();
    const win32::TaskWindowsDisabled disabled(owner);
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

} // namespace platform
