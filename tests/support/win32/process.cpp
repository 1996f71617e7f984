#include "tests/support/process.h"

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

std::uint32_t RunProcess(const std::string& program, const std::string& commandLine,
                         const std::string& workingDirectory, std::uint32_t timeoutMilliseconds) {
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
    if (WaitForSingleObject(process.get(), timeoutMilliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        throw std::runtime_error(program + " did not end in time");
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

std::string WindowsPathOfHostPath(const std::string& hostPath) {
    if (!hostPath.starts_with('/')) {
        return hostPath;
    }
    std::string path = "Z:" + hostPath;
    std::ranges::replace(path, '/', '\\');
    return path;
}

} // namespace testing_support
