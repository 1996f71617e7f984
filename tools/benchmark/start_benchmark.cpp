// Times the start of the game, from the creation of a process to the moment the game runs, in
// two ways taken in turn, round after round: the game started directly, and the game started by
// the updater's unattended run (TrolvikAutoUpdate.exe /auto) that finds it up to date. Prints each
// round and then the best and the median of each way and the time the updater adds to them, for
// tools/benchmark-start.sh. The updater is started in the current directory, where its settings
// are; after each start the benchmark waits for the process to end, untimed, before the next.

#include "platform/win32/scoped_handles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::win32::UniqueKernelHandle;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The benchmark's game sets this event when it runs.
constexpr const char* kGameRunsEvent = "TrolvikStartBenchmarkGameRuns";
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 60000;

struct Process {
    UniqueKernelHandle process;
    UniqueKernelHandle thread;
};

Process StartProcess(const std::string& program, const std::string& arguments) {
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        throw std::runtime_error("cannot start " + program);
    }
    return {UniqueKernelHandle(started.hProcess), UniqueKernelHandle(started.hThread)};
}

// The time from the creation of the process to the game's signal; waits for the process's end.
Milliseconds TimeGameStart(const std::string& program, const std::string& arguments,
                           HANDLE gameRuns) {
    ResetEvent(gameRuns);
    const auto start = std::chrono::steady_clock::now();
    const Process process = StartProcess(program, arguments);
    if (WaitForSingleObject(gameRuns, kStartTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.process.get(), 1);
        throw std::runtime_error("the game did not start through " + program);
    }
    const Milliseconds elapsed = std::chrono::steady_clock::now() - start;
    if (WaitForSingleObject(process.process.get(), kEndTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.process.get(), 1);
        throw std::runtime_error(program + " did not end");
    }
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: start_benchmark ROUNDS GAME_EXE UPDATER_EXE\n");
        return 2;
    }
    try {
        const int rounds = std::atoi(argv[1]);
        const UniqueKernelHandle gameRuns(CreateEventA(nullptr, TRUE, FALSE, kGameRunsEvent));
        if (!gameRuns) {
            throw std::runtime_error("cannot make the event the game sets");
        }
        // The first start of each is left out: it finds Wine's and the system's caches cold.
        TimeGameStart(argv[2], "", gameRuns.get());
        TimeGameStart(argv[3], "/auto", gameRuns.get());
        std::vector<double> direct;
        std::vector<double> throughUpdater;
        for (int round = 1; round <= rounds; ++round) {
            direct.push_back(TimeGameStart(argv[2], "", gameRuns.get()).count());
            throughUpdater.push_back(TimeGameStart(argv[3], "/auto", gameRuns.get()).count());
            std::printf("round %d: direct %.0f ms, through the updater %.0f ms\n", round,
                        direct.back(), throughUpdater.back());
            std::fflush(stdout);
        }
        std::printf("direct: best %.0f ms, median %.0f ms\n", Best(direct), Median(direct));
        std::printf("through the updater: best %.0f ms, median %.0f ms\n", Best(throughUpdater),
                    Median(throughUpdater));
        std::printf("added: best %.0f ms, median %.0f ms\n", Best(throughUpdater) - Best(direct),
                    Median(throughUpdater) - Median(direct));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "start_benchmark: %s\n", error.what());
        return 1;
    }
}
