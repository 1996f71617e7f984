// Runs the installed program once, as `TrolvikAutoUpdate.exe /auto` in the current directory,
// where its settings are, and watches it from outside: its peak working set, read every 20 ms, and
// the moments at which each stage of the update ends, as seen in the file system and the process
// list. Prints one line for tools/benchmark-scale.sh and tools/benchmark-delta.sh:
//
//   download=S check=S before_unzip=S unzip=S after_unzip=S peak_working_set_mb=M status=N
//   started=T
//
// download ends when the part file holds all bytes of the package; check when the package has its
// own name (it is renamed only once it has passed); before_unzip is the time from there to the
// start of unzip.exe (the check before unpacking, the wait for a running game); unzip ends with the
// tool's process; after_unzip is the rest of the run (the check after unpacking, the full progress
// bar's half second, the run log). started is the wall-clock time of the program's start, in
// seconds since 1970, to set the stages against what a server logged.
//
//   scale_benchmark PROGRAM PACKAGE_PATH PACKAGE_SIZE

#include "platform/win32/scoped_handles.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using platform::win32::UniqueKernelHandle;
using Clock = std::chrono::steady_clock;

bool FileOfSize(const std::string& path, unsigned long long size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == FALSE) {
        return false;
    }
    return ((static_cast<unsigned long long>(data.nFileSizeHigh) << 32U) | data.nFileSizeLow) >=
           size;
}

// Whether a part file of the package (its name with ".part-" and more after it) is whole.
bool PartIsWhole(const std::string& package, unsigned long long size) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((package + ".part-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool whole = false;
    do {
        whole = whole || ((static_cast<unsigned long long>(found.nFileSizeHigh) << 32U) |
                          found.nFileSizeLow) >= size;
    } while (FindNextFileA(search, &found) != FALSE);
    FindClose(search);
    return whole;
}

bool ChildRuns(DWORD parent, const char* name) {
    const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more != FALSE;
         more = Process32Next(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == parent && _stricmp(entry.szExeFile, name) == 0) {
            return true;
        }
    }
    return false;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scale_benchmark PROGRAM PACKAGE_PATH PACKAGE_SIZE\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string package = argv[2];
    const unsigned long long size = std::strtoull(argv[3], nullptr, 10);
    std::string commandLine = "\"" + program + "\" /auto";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const Clock::time_point start = Clock::now();
    const std::chrono::duration<double> startedAt =
        std::chrono::system_clock::now().time_since_epoch();
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
        std::fprintf(stderr, "scale_benchmark: cannot start %s\n", program.c_str());
        return 1;
    }
    const UniqueKernelHandle process(started.hProcess);
    const UniqueKernelHandle thread(started.hThread);

    Clock::time_point downloaded{};
    Clock::time_point checked{};
    Clock::time_point unzipStarted{};
    Clock::time_point unzipEnded{};
    SIZE_T peak = 0;
    while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.get(), &counters, sizeof counters) != FALSE) {
            peak = std::max(peak, counters.PeakWorkingSetSize);
        }
        const Clock::time_point now = Clock::now();
        if (downloaded == Clock::time_point{} && PartIsWhole(package, size)) {
            downloaded = now;
        }
        if (checked == Clock::time_point{} && FileOfSize(package, size)) {
            checked = now;
            downloaded = downloaded == Clock::time_point{} ? now : downloaded;
        }
        const bool unzipRuns = ChildRuns(started.dwProcessId, "unzip.exe");
        if (unzipStarted == Clock::time_point{} && unzipRuns) {
            unzipStarted = now;
        }
        if (unzipStarted != Clock::time_point{} && unzipEnded == Clock::time_point{} &&
            !unzipRuns) {
            unzipEnded = now;
        }
    }
    const Clock::time_point end = Clock::now();
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    if (unzipEnded == Clock::time_point{}) {
        std::fprintf(stderr, "scale_benchmark: the run ended without unpacking (status %lu)\n",
                     status);
        return 1;
    }
    std::printf("download=%.3f check=%.3f before_unzip=%.3f unzip=%.3f after_unzip=%.3f "
                "peak_working_set_mb=%.1f status=%lu started=%.3f\n",
                Seconds(start, downloaded), Seconds(downloaded, checked),
                Seconds(checked, unzipStarted), Seconds(unzipStarted, unzipEnded),
                Seconds(unzipEnded, end), static_cast<double>(peak) / (1024.0 * 1024.0), status,
                startedAt.count());
    return 0;
}
