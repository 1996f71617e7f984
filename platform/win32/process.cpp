#include "platform/process.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <vector>

namespace platform {

struct ChildProcess::Handles {
    win32::UniqueKernelHandle process;
    win32::UniqueKernelHandle thread;
};

ChildProcess::ChildProcess() = default;
ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;

ChildProcess ChildProcess::Start(const std::string& programPath, const std::string& commandLine,
                                 ConsoleWindow console, const std::string& workingDirectory) {
    DWORD flags = CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS;
    // No console rather than a hidden one: a hidden console comes with a console host process,
    // and a host whose program is killed while attaching to it lives on (Wine's does), holding this
    // program's output handles open.
    if (console == ConsoleWindow::None) {
        flags |= DETACHED_PROCESS;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    ChildProcess child;
    if (CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                       workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                       &started) == FALSE) {
        return child;
    }
    child.handles_ = std::make_unique<Handles>();
    child.handles_->process.reset(started.hProcess);
    child.handles_->thread.reset(started.hThread);
    return child;
}

bool ChildProcess::HasProcess() const noexcept {
    return handles_ != nullptr;
}

std::optional<std::uint32_t> ChildProcess::ExitCode() const {
    DWORD status = 0;
    if (handles_ == nullptr || GetExitCodeProcess(handles_->process.get(), &status) == FALSE) {
        return std::nullopt;
    }
    return status;
}

void ChildProcess::Terminate(std::uint32_t exitCode) const {
    if (handles_ != nullptr) {
        TerminateProcess(handles_->process.get(), exitCode);
    }
}

void ChildProcess::Release() noexcept {
    handles_.reset();
}

std::string ProgramDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            win32::ThrowLastError("Cannot read the program's file name");
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of('\\'));
}

} // namespace platform
