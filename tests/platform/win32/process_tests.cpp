// A console program started without a window, as the unzip runner starts the tool, watched
// through the system's process list.
#include "platform/process.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::ConsoleWindow;

const std::string kChildName = "console_child.exe";

struct ProcessEntry {
    DWORD id = 0;
    DWORD parent = 0;
    std::string name;
};

std::vector<ProcessEntry> RunningProcesses() {
    const platform::win32::UniqueKernelHandle snapshot(
        CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    std::vector<ProcessEntry> processes;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL found = Process32First(snapshot.get(), &entry); found != FALSE;
         found = Process32Next(snapshot.get(), &entry)) {
        processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
    }
    return processes;
}

std::uint64_t AsCount(const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32U) | time.dwLowDateTime;
}

std::uint64_t Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return AsCount(now);
}

// When the process started, in the system's 100 ns units; 0 when it has ended.
std::uint64_t StartTime(DWORD id) {
    const platform::win32::UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    FILETIME creation{};
    FILETIME exit{};
    FILETIME kernel{};
    FILETIME user{};
    if (!process || GetProcessTimes(process.get(), &creation, &exit, &kernel, &user) == FALSE) {
        return 0;
    }
    return AsCount(creation);
}

// The running processes that parent started since then, by name. Process ids are used again:
// a process started before then by an earlier owner of the id is no child of this one.
std::vector<std::string> StartedBy(DWORD parent, std::uint64_t since) {
    std::vector<std::string> children;
    for (const ProcessEntry& process : RunningProcesses()) {
        if (process.parent == parent && StartTime(process.id) >= since) {
            children.push_back(process.name);
        }
    }
    return children;
}

DWORD StartedChildId(std::uint64_t since) {
    for (const ProcessEntry& process : RunningProcesses()) {
        if (process.parent == GetCurrentProcessId() && process.name == kChildName &&
            StartTime(process.id) >= since) {
            return process.id;
        }
    }
    return 0;
}

bool BecomesTrueWithin(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A hidden console would come with a console host process of the child's own. Wine keeps such a
// host alive when the child is killed while attaching to its console, and the host holds this
// program's output open after the program has ended. Without a console there is no host.
TEST(ChildProcessTest, WithoutAWindowAConsoleProgramRunsWithoutConsoleHostAndEndsWhenTerminated) {
    const test_support::TemporaryDirectory directory;
    const std::string running = directory / "running";
    const std::uint64_t start = Now();
    ChildProcess child =
        ChildProcess::Start(test_support::WindowsPathOfHostPath(TRVKAU_CONSOLE_CHILD_FILE),
                            kChildName + " \"" + running + "\"", ConsoleWindow::None);
    ASSERT_TRUE(child.HasProcess());
    ASSERT_TRUE(BecomesTrueWithin(10s, [&] { return test_support::PathExists(running); }));
    const DWORD id = StartedChildId(start);
    ASSERT_NE(id, 0U);

    EXPECT_EQ(StartedBy(id, start), std::vector<std::string>{});
    EXPECT_EQ(child.ExitCode(), platform::kStillActive);

    child.Terminate(80);

    EXPECT_TRUE(BecomesTrueWithin(10s, [&] { return child.ExitCode() != platform::kStillActive; }));
    EXPECT_EQ(child.ExitCode(), 80U);
}

} // namespace
