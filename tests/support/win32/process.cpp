/*
 * Starts Windows programs for tests, waits for them within a time limit and ends by force those
 * that overrun it. Launches go through Start, which turns a failure into an exception, and the
 * handles it returns pass into owning wrappers right after. The waiting loops poll in short steps,
 * so that between two waits they can close a window or empty the output pipe. Finding children and
 * killing a process by id need no handle from a launch.
 */
#include "tests/support/process.h"

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <stdexcept>

namespace test_support {

using platform::win32::UniqueKernelHandle;

namespace {

// The caller owns both handles in the result and must close them. The standard handles named in
// startup reach the program only when inheritHandles is true.
PROCESS_INFORMATION Start(const std::string& program, const std::string& commandLine,
                          const std::string& workingDirectory, STARTUPINFOA& startup,
                          bool inheritHandles) {
    PROCESS_INFORMATION information{};
    // CreateProcessA takes the command line as a writable buffer, which a const string cannot
    // give.
    std::string mutableCommandLine = commandLine;
    if (!CreateProcessA(program.c_str(), mutableCommandLine.data(), nullptr, nullptr,
                        inheritHandles ? TRUE : FALSE, 0, nullptr, workingDirectory.c_str(),
                        &startup, &information)) {
        throw std::runtime_error("cannot start " + program + " (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    return information;
}

// Meaningful only once the process has ended: before that, GetExitCodeProcess yields STILL_ACTIVE
// (259). The callers therefore wait first.
std::uint32_t ExitStatus(HANDLE process) {
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    return exitCode;
}

// Carries the search terms into the EnumWindows callback and the result out of it, as the callback
// gets a single parameter.
struct WindowSearch {
    DWORD processId;
    const std::string* caption;
    HWND found;
};

// Finds a visible top-level window that belongs to the process and whose whole caption is equal to
// the one wanted; null when there is none at the moment.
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
                // FALSE ends the enumeration, so the first match is the one returned.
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
    const PROCESS_INFORMATION information =
        Start(program, commandLine, workingDirectory, startup, false);
    const UniqueKernelHandle process(information.hProcess);
    const UniqueKernelHandle thread(information.hThread);
    windowShown = false;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    // The wait is also the polling interval: the deadline is looked at about every 50 ms, so with
    // a limit of 1000 ms the exception comes slightly after that time.
    while (WaitForSingleObject(process.get(), 50) != WAIT_OBJECT_0) {
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.get(), 1);
            throw std::runtime_error(program + " did not end in time");
        }
        if (caption != nullptr && !windowShown) {
            if (HWND window = FindProcessWindow(information.dwProcessId, *caption)) {
                // Once this is set the search stops, so the close request goes out a single time.
                // PostMessageA does not wait for the window to handle it, and a program that
                // ignores it still runs into the deadline.
                windowShown = true;
                PostMessageA(window, WM_CLOSE, 0, 0);
            }
        }
    }
    return ExitStatus(process.get());
}

// Moves what the pipe holds now into output, without waiting for more.
void Drain(HANDLE pipe, std::string& output) {
    DWORD available = 0;
    // ReadFile on an empty pipe would block until data comes, so the loop reads only what the peek
    // has reported. The peek fails when the pipe is empty and its write end is closed, which ends
    // the loop as well.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!ReadFile(pipe, chunk.data(), available, &read, nullptr) || read == 0) {
            return;
        }
        output.append(chunk.data(), read);
    }
}

} // namespace

std::uint32_t RunProcess(const std::string& program, const std::string& commandLine,
                         const std::string& workingDirectory, std::uint32_t timeoutMilliseconds) {
    bool windowShown = false;
    return Run(program, commandLine, workingDirectory, timeoutMilliseconds, nullptr, windowShown);
}

// A window that never shows is not an error as long as the program ends in time; windowShown is
// then false, and the caller has to check it.
std::uint32_t RunProcessClosingWindow(const std::string& program, const std::string& commandLine,
                                      const std::string& workingDirectory,
                                      std::uint32_t timeoutMilliseconds, const std::string& caption,
                                      bool& windowShown) {
    return Run(program, commandLine, workingDirectory, timeoutMilliseconds, &caption, windowShown);
}

// An open process handle keeps Windows from giving the process id to another process, so Id stays
// valid even after the program has ended.
struct BackgroundProcess::Handles {
    UniqueKernelHandle process;
    UniqueKernelHandle thread;
};

// Returns without waiting for the program. If Start throws, no object comes into being, so the
// other methods can rely on handles_ being set.
BackgroundProcess::BackgroundProcess(const std::string& program, const std::string& commandLine,
                                     const std::string& workingDirectory) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    const PROCESS_INFORMATION information =
        Start(program, commandLine, workingDirectory, startup, false);
    handles_ = std::make_unique<Handles>(UniqueKernelHandle(information.hProcess),
                                         UniqueKernelHandle(information.hThread));
}

BackgroundProcess::~BackgroundProcess() {
    // A wait of 0 ms only asks whether the process is still running; WAIT_TIMEOUT means that it
    // is.
    if (WaitForSingleObject(handles_->process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(handles_->process.get(), 1);
        // TerminateProcess only begins the termination. Waiting here makes sure the process is
        // gone before the test goes on, for example to delete files it had open.
        WaitForSingleObject(handles_->process.get(), INFINITE);
    }
}

// Returns once the process has ended, so that the destructor then finds nothing left to stop.
void BackgroundProcess::Kill() {
    TerminateProcess(handles_->process.get(), 1);
    WaitForSingleObject(handles_->process.get(), INFINITE);
}

std::uint32_t BackgroundProcess::Id() const {
    return GetProcessId(handles_->process.get());
}

// Lists direct children only, as they were when the snapshot was taken; grandchildren need another
// call with the child's id. The result is empty when there are none.
std::vector<std::uint32_t> ChildProcessIds(std::uint32_t parentId) {
    std::vector<std::uint32_t> children;
    const UniqueKernelHandle snapshot =
        platform::win32::OwnFileHandle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    // Process32First fails unless the size of the structure is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL found = Process32First(snapshot.get(), &entry); found != FALSE;
         found = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == parentId) {
            children.push_back(entry.th32ProcessID);
        }
    }
    return children;
}

void KillProcess(std::uint32_t id) {
    // Terminating and waiting are separate access rights, so both are asked for. An id that cannot
    // be opened, such as that of a process already gone, is passed over silently.
    const UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (process) {
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
    }
}

// On a timeout the program is told to terminate before the exception leaves, and its exit status
// is not reported.
std::uint32_t BackgroundProcess::WaitForExit(std::uint32_t timeoutMilliseconds) {
    if (WaitForSingleObject(handles_->process.get(), timeoutMilliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(handles_->process.get(), 1);
        throw std::runtime_error("the program did not end within " +
                                 std::to_string(timeoutMilliseconds) + " ms");
    }
    return ExitStatus(handles_->process.get());
}

ProcessOutput RunProcessCapturingOutput(const std::string& program, const std::string& commandLine,
                                        const std::string& workingDirectory,
                                        std::uint32_t timeoutMilliseconds) {
    // TRUE makes both pipe ends inheritable, which the child needs for the write end.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        throw std::runtime_error("cannot create a pipe for " + program);
    }
    const UniqueKernelHandle pipe(readEnd);
    UniqueKernelHandle childEnd(writeEnd);
    // The read end stays with this process; the child must not inherit it.
    SetHandleInformation(pipe.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = childEnd.get();
    // Output and errors share one pipe, so they end up in a single text.
    startup.hStdError = childEnd.get();
    const PROCESS_INFORMATION information =
        Start(program, commandLine, workingDirectory, startup, true);
    const UniqueKernelHandle process(information.hProcess);
    const UniqueKernelHandle thread(information.hThread);
    // This must come after Start, since the child inherits the handle during the launch. From here
    // on this process no longer holds the pipe open for writing.
    childEnd.reset();

    ProcessOutput result;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (WaitForSingleObject(process.get(), 20) != WAIT_OBJECT_0) {
        // Emptying the pipe in each round keeps the child going: its writes would block on a full
        // pipe, and it would never end.
        Drain(pipe.get(), result.output);
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.get(), 1);
            throw std::runtime_error(program + " did not end in time; its output:\n" +
                                     result.output);
        }
    }
    // Fetches what the child wrote between the last round and its end; a pipe keeps its data after
    // the writer has gone.
    Drain(pipe.get(), result.output);
    result.exitStatus = ExitStatus(process.get());
    return result;
}

// Turns "/tmp/a" into "Z:\tmp\a", as Wine by default maps drive Z: to the root of the host's file
// system. A path that does not begin with a slash is returned unchanged.
std::string WindowsPathOfHostPath(const std::string& hostPath) {
    if (!hostPath.starts_with('/')) {
        return hostPath;
    }
    std::string path = "Z:" + hostPath;
    std::ranges::replace(path, '/', '\\');
    return path;
}

} // namespace test_support
