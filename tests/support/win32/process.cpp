#include "tests/support/process.h"

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace test_support {

namespace {

struct WindowSearch {
    DWORD processId;
    const std::string* caption;
    HWND found;
};

HWND FindProcessWindow(DWORD processId, const std::string& caption) {
    WindowSearch search{processId, &caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& wanted = *reinterpret_cast<WindowSearch*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char text[256] = {};
            GetWindowTextA(window, text, sizeof text);
            if (owner == wanted.processId && IsWindowVisible(window) != FALSE &&
                *wanted.caption == text) {
                wanted.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the process to end; closes the window with caption once it shows, when one is wanted.
std::uint32_t Run(const std::string& program, const std::string& commandLine,
                  const std::string& workingDirectory, std::uint32_t timeoutMilliseconds,
                  const std::string* caption, bool& windowShown) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION information{};
    std::string mutableCommandLine = commandLine;
    if (!CreateProcessA(program.c_str(), mutableCommandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, workingDirectory.c_str(), &startup, &information)) {
        throw std::runtime_error("cannot start " + program + " (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    const platform::win32::UniqueKernelHandle process(information.hProcess);
    const platform::win32::UniqueKernelHandle thread(information.hThread);
    windowShown = false;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (WaitForSingleObject(process.get(), 50) != WAIT_OBJECT_0) {
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.get(), 1);
            throw std::runtime_error(program + " did not end in time");
        }
        if (caption != nullptr && !windowShown) {
            if (HWND window = FindProcessWindow(information.dwProcessId, *caption)) {
                windowShown = true;
                PostMessageA(window, WM_CLOSE, 0, 0);
            }
        }
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

} // namespace

std::uint32_t RunProcess(const std::string& program, const std::string& commandLine,
                         const std::string& workingDirectory, std::uint32_t timeoutMilliseconds) {
    bool windowShown = false;
    return Run(program, commandLine, workingDirectory, timeoutMilliseconds, nullptr, windowShown);
}

std::uint32_t RunProcessClosingWindow(const std::string& program, const std::string& commandLine,
                                      const std::string& workingDirectory,
                                      std::uint32_t timeoutMilliseconds, const std::string& caption,
                                      bool& windowShown) {
    return Run(program, commandLine, workingDirectory, timeoutMilliseconds, &caption, windowShown);
}

std::string WindowsPathOfHostPath(const std::string& hostPath) {
    if (!hostPath.starts_with('/')) {
        return hostPath;
    }
    std::string path = "Z:" + hostPath;
    std::ranges::replace(path, '/', '\\');
    return path;
}

} // namespace test_support
