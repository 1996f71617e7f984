// Times the start of the game, from the creation of a process to the moment the game runs, in
// two or more ways taken in turn, round after round: the game started directly, and the game
// started by each updater given (TrolvikAutoUpdate.exe /auto) in an unattended run that finds it
// up to date. Prints each round and then the best and the median of each way and the time each
// updater adds to them, for tools/benchmark-start.sh. Each updater is started in the current
// directory, where its settings are; after each start the benchmark waits for the process to end,
// untimed, before the next.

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

void PrintSummary(const std::string& name, const std::vector<double>& times,
                  const std::vector<double>& direct) {
    std::printf("%s: best %.0f ms, median %.0f ms; added: best %.0f ms, median %.0f ms\n",
                name.c_str(), Best(times), Median(times), Best(times) - Best(direct),
                Median(times) - Median(direct));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: start_benchmark ROUNDS GAME_EXE UPDATER_EXE...\n");
        return 2;
    }
    try {
        const int rounds = std::atoi(argv[1]);
        const std::string game = argv[2];
        const std::vector<std::string> updaters(argv + 3, argv + argc);
        const UniqueKernelHandle gameRuns(CreateEventA(nullptr, TRUE, FALSE, kGameRunsEvent));
        if (!gameRuns) {
            throw std::runtime_error("cannot make the event the game sets");
        }
        // The first start of each is left out: it finds Wine's and the system's caches cold.
        TimeGameStart(game, "", gameRuns.get());
        for (const std::string& updater : updaters) {
            TimeGameStart(updater, "/auto", gameRuns.get());
        }
        std::vector<double> direct;
        std::vector<std::vector<double>> throughUpdater(updaters.size());
        for (int round = 1; round <= rounds; ++round) {
            direct.push_back(TimeGameStart(game, "", gameRuns.get()).count());
            std::printf("round %d: direct %.0f ms", round, direct.back());
            for (std::size_t i = 0; i < updaters.size(); ++i) {
                throughUpdater[i].push_back(
                    TimeGameStart(updaters[i], "/auto", gameRuns.get()).count());
                std::printf(", through %s %.0f ms", updaters[i].c_str(), throughUpdater[i].back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("direct: best %.0f ms, median %.0f ms\n", Best(direct), Median(direct));
        for (std::size_t i = 0; i < updaters.size(); ++i) {
            PrintSummary("through " + updaters[i], throughUpdater[i], direct);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "start_benchmark: %s\n", error.what());
        return 1;
    }
}
