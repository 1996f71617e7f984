/*
 * Walks the calling thread's top-level windows, disables those that are visible and enabled, and
 * remembers them for Restore.
 */
#include "ui/win32/task_windows.h"

namespace ui::win32 {

TaskWindowsDisabled::TaskWindowsDisabled(HWND except) : except_(except) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM scope) -> BOOL {
            auto& self = *reinterpret_cast<TaskWindowsDisabled*>(scope);
            // Windows that are disabled already are not recorded, so Restore leaves them as they
            // were; this lets scopes nest.
            if (window != self.except_ && IsWindowVisible(window) != FALSE &&
                IsWindowEnabled(window) != FALSE) {
                EnableWindow(window, FALSE);
                self.disabled_.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
    Restore();
}

void TaskWindowsDisabled::Restore() {
    for (HWND window : disabled_) {
        // A window may have been destroyed in the meantime.
        if (IsWindow(window) != FALSE) {
            EnableWindow(window, TRUE);
        }
    }
    // With the list empty, the destructor does nothing after an early call.
    disabled_.clear();
}

} // namespace ui::win32
