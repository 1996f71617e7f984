// Child processes as the unzip runner starts and terminates them, watched through the system's
// process list.
#include "platform/process.h"
#include "platform/win32/scoped_handles.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"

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

// The running processes that parent started since then. Process ids are used again, and a
// process started before then by an earlier owner of the id is no child of this one.
std::vector<ProcessEntry> StartedBy(DWORD parent, std::uint64_t since) {
    std::vector<ProcessEntry> children;
    for (const ProcessEntry& process : RunningProcesses()) {
        if (process.parent == parent && StartTime(process.id) >= since) {
            children.push_back(process);
        }
    }
    return children;
}

std::string Names(const std::vector<ProcessEntry>& processes) {
    std::string names;
    for (const ProcessEntry& process : processes) {
        names += process.name + " ";
    }
    return names;
}

DWORD StartedChildId(std::uint64_t since) {
    for (const ProcessEntry& process : StartedBy(GetCurrentProcessId(), since)) {
        if (process.name == kChildName) {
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

struct ConsoleCase {
    const char* name;
    ConsoleWindow console;
};

class TerminatedChild : public testing::TestWithParam<ConsoleCase> {};

// The system sets up a console program's console while the program starts; the terminations
// below fall before, during and after that. Nothing the child brought along may outlive it: a
// console host left behind would keep this program's output open after the program has ended.
TEST_P(TerminatedChild, EndsWithItsExitCodeAndLeavesNothingBehind) {
    const std::string program = test_support::WindowsPathOfHostPath(TRVKAU_CONSOLE_CHILD_FILE);
    for (int delay = 0; delay <= 150; delay += 10) {
        SCOPED_TRACE("terminated after " + std::to_string(delay) + " ms");
        const std::uint64_t start = Now();
        ChildProcess child = ChildProcess::Start(program, kChildName, GetParam().console);
        ASSERT_TRUE(child.HasProcess());
        const DWORD id = StartedChildId(start);
        ASSERT_NE(id, 0U);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));

        child.Terminate(80);

        ASSERT_TRUE(
            BecomesTrueWithin(5s, [&] { return child.ExitCode() != platform::kStillActive; }));
        EXPECT_EQ(child.ExitCode(), 80U);
        EXPECT_TRUE(BecomesTrueWithin(5s, [&] { return StartedBy(id, start).empty(); }))
            << "left behind: " << Names(StartedBy(id, start));
        child.Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, TerminatedChild,
                         testing::Values(ConsoleCase{"WithoutWindow", ConsoleWindow::None},
                                         ConsoleCase{"OwnWindow", ConsoleWindow::OwnWindow}),
                         test_support::CaseName());

} // namespace
