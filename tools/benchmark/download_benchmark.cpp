// Downloads one address the way the program does, on a worker thread behind the package download
// notice, and prints how long the transfer took, the bytes of the package that came over the
// network (more than the package when a broken transfer had to start over) and the most memory the
// process held: the figures that tools/benchmark-download.sh compares with curl's. The notice is
// made once per run of the program, not per byte, so its making is left out of the time; the script
// watches it from outside while it is shown.

#include "forms/window_front_end.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/exception.h"
#include "platform/win32/last_error.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// The most physical memory this process has held at once so far, in bytes.
std::size_t PeakWorkingSetBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == FALSE) {
        platform::win32::ThrowLastError("Cannot read the memory use of the process");
    }
    return counters.PeakWorkingSetSize;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_benchmark URL LOCAL_PATH\n");
        return 2;
    }
    try {
        WindowFrontEnd frontEnd;
        std::chrono::duration<double> seconds{};
        std::uint64_t received = 0;
        frontEnd.RunDownloadBehindNotice("Please wait while downloading Trolvik nightly...",
                                         [&](TransferProgress& progress) {
                                             const auto start = std::chrono::steady_clock::now();
                                             DownloadFile(argv[1], argv[2], &progress);
                                             seconds = std::chrono::steady_clock::now() - start;
                                             received = progress.Read().arrived;
                                         });
        std::printf("bytes=%llu received=%llu seconds=%.6f peak_working_set=%llu\n",
                    static_cast<unsigned long long>(std::filesystem::file_size(argv[2])),
                    static_cast<unsigned long long>(received), seconds.count(),
                    static_cast<unsigned long long>(PeakWorkingSetBytes()));
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "download_benchmark: %s\n", error.what());
        return 1;
    }
}
