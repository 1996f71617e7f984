// Checks one package with the check that every downloaded and cached package passes, and prints
// the best time of a few runs: the figure that tools/benchmark-zip-check.sh sets beside the unzip
// tool's own test mode. Given the folder the package was unpacked into, times instead the check
// after every unpacking: each entry of the package compared with the folder.

#include "lookup/zip_file_check.h"
#include "platform/exception.h"
#include "updater/unpacked_package.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The best time of a few runs of check.
double BestSeconds(const std::function<void()>& check) {
    constexpr int kRuns = 5;
    std::chrono::duration<double> best = std::chrono::hours(1);
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        check();
        best =
            std::min<std::chrono::duration<double>>(best, std::chrono::steady_clock::now() - start);
    }
    return best.count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zip_check_benchmark PACKAGE [UNPACKED_FOLDER]\n");
        return 2;
    }
    try {
        if (argc == 3) {
            std::size_t entries = 0;
            const double seconds = BestSeconds([&] {
                const std::vector<UnpackedEntry> package = PackageEntries(argv[1]);
                RequireUnpackedWhole(package, argv[2]);
                entries = package.size();
            });
            std::printf("seconds=%.6f entries=%zu\n", seconds, entries);
            return 0;
        }
        std::string defect;
        const double seconds = BestSeconds([&] { defect = ZipFileDefect(argv[1]); });
        std::printf("seconds=%.6f defect=%s\n", seconds, defect.empty() ? "none" : defect.c_str());
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "zip_check_benchmark: %s\n", error.what());
        return 1;
    }
}
