// Checks one package with the check that every downloaded and cached package passes, and prints
// the best time of a few runs: the figure that tools/benchmark-zip-check.sh sets beside the unzip
// tool's own test mode.

#include "lookup/zip_file_check.h"
#include "platform/exception.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zip_check_benchmark PACKAGE\n");
        return 2;
    }
    try {
        constexpr int kRuns = 5;
        std::chrono::duration<double> best = std::chrono::hours(1);
        std::string defect;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            defect = ZipFileDefect(argv[1]);
            best = std::min<std::chrono::duration<double>>(best, std::chrono::steady_clock::now() -
                                                                     start);
        }
        std::printf("seconds=%.6f defect=%s\n", best.count(),
                    defect.empty() ? "none" : defect.c_str());
        return 0;
    } catch (const Exception& error) {
        std::fprintf(stderr, "zip_check_benchmark: %s\n", error.what());
        return 1;
    }
}
