#include "platform/process.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <vector>

namespace platform {

struct ChildProcess::Handles {
    win32::UniqueKernelHandle process;
    win32::UniqueKernelHandle thread;
    // Holds the child and the processes it starts, such as the console host that the system
    // gives a console program; empty when the system would not put the child in a job.
    win32::UniqueKernelHandle job;
};

namespace {

// A job of its own, so that terminating the child also ends the processes that came with it. A
// console host left behind by a child killed while it attaches to its console lives on (Wine's
// does) and keeps this program's output handles open. Without a job (a system that refuses nested
// jobs) only the child itself can be terminated.
win32::UniqueKernelHandle JobHolding(HANDLE process) {
    win32::UniqueKernelHandle job(CreateJobObjectA(nullptr, nullptr));
    if (!job || AssignProcessToJobObject(job.get(), process) == FALSE) {
        return {};
    }
    return job;
}

} // namespace

ChildProcess::ChildProcess() = default;
ChildProcess::~ChildProcess() = default;
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;

ChildProcess ChildProcess::Start(const std::string& programPath, const std::string& commandLine,
                                 ConsoleWindow console) {
    // Suspended until it is in its job, before it can start anything of its own.
    DWORD flags = CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED;
    if (console == ConsoleWindow::None) {
        flags |= CREATE_NO_WINDOW;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessA may write into the command line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    ChildProcess child;
    if (CreateProcessA(programPath.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                       nullptr, &startup, &started) == FALSE) {
        return child;
    }
    child.handles_ = std::make_unique<Handles>();
    child.handles_->process.reset(started.hProcess);
    child.handles_->thread.reset(started.hThread);
    child.handles_->job = JobHolding(started.hProcess);
    if (ResumeThread(started.hThread) == static_cast<DWORD>(-1)) {
        TerminateProcess(started.hProcess, 1);
        child.Release();
    }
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
    if (handles_ == nullptr) {
        return;
    }
    if (handles_->job) {
        TerminateJobObject(handles_->job.get(), exitCode);
    } else {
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
