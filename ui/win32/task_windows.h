#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <windows.h>

#include <vector>

namespace ui::win32 {

// Disables the program's visible windows but one while a modal window is up, and enables them
// again on scope exit.
class TaskWindowsDisabled {
public:
    explicit TaskWindowsDisabled(HWND except);
    ~TaskWindowsDisabled();
    TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;
    TaskWindowsDisabled(TaskWindowsDisabled&&) = delete;
    TaskWindowsDisabled& operator=(TaskWindowsDisabled&&) = delete;

    // Enables them now, before the modal window hides, so that the system activates one of them.
    void Restore();

private:
    HWND except_;
    std::vector<HWND> disabled_;
};

} // namespace ui::win32
