// Downloads one address with DownloadFile and prints how long it took and the most memory the
// process held: the figures that tools/benchmark-download.sh compares with curl's.

#include "lookup/unit_RevisionLookup.h"
#include "platform/exception.h"
#include "platform/process_memory.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_benchmark URL LOCAL_PATH\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        DownloadFile(argv[1], argv[2]);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf("bytes=%llu seconds=%.6f peak_working_set=%llu\n",
                    static_cast<unsigned long long>(std::filesystem::file_size(argv[2])),
                    seconds.count(),
                    static_cast<unsigned long long>(platform::PeakWorkingSetBytes()));
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "download_benchmark: %s\n", error.what());
        return 1;
    }
}
