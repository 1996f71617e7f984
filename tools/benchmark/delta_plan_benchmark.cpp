// Plans a nightly from an older one in the cache, from the tables of their central directories
// that tools/benchmark/make_nightlies.py writes, and prints for the limits of each server and line
// what the plan fetches against the least that must be fetched (the central directory and end
// records, every local header and descriptor, the packed data of the entries no cached package
// holds), in how many ranges and requests, and how long the planning took.

#include "lookup/delta_plan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Table {
    std::uint64_t directoryOffset = 0;
    std::vector<PackageEntry> entries;
    std::vector<std::optional<std::uint64_t>> dataOffsets;
};

Table ReadTable(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    Table table;
    file >> table.directoryOffset;
    file.ignore(1);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        PackageEntry entry;
        std::uint64_t dataOffset = 0;
        std::getline(fields, entry.name, '\t');
        fields >> entry.crc32 >> entry.packedSize >> entry.size >> entry.method >> entry.flags >>
            entry.localHeaderOffset >> dataOffset;
        table.entries.push_back(entry);
        table.dataOffsets.emplace_back(dataOffset);
    }
    return table;
}

struct Line {
    const char* name;
    RequestLimits limits;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: delta_plan_benchmark CACHED_TABLE CACHED_SIZE NEW_TABLE NEW_SIZE\n");
        return 2;
    }
    try {
        const Table older = ReadTable(argv[1]);
        const Table newer = ReadTable(argv[3]);
        const std::vector<CachedPackage> cached{{.size = std::stoull(argv[2]),
                                                 .entries = older.entries,
                                                 .dataOffsets = older.dataOffsets}};
        const NewPackage package{.size = std::stoull(argv[4]),
                                 .directoryOffset = newer.directoryOffset,
                                 .entries = newer.entries,
                                 .tailOffset = newer.directoryOffset};

        // The least: everything but the packed data of the entries that the cached package holds.
        const DeltaDecision exact = PlanDelta(
            package, cached,
            {.requests = {.bytesPerRoundTrip = 0, .bytesPerPart = 0}, .wholeDownloadShare = 1.0});
        if (!exact.plan) {
            throw std::runtime_error(exact.whyWhole);
        }
        const std::uint64_t least = exact.plan->FetchedBytes();
        std::printf("package=%llu entries=%zu reusable=%zu least=%llu (%.2f %%)\n",
                    static_cast<unsigned long long>(package.size), package.entries.size(),
                    exact.plan->reusedEntries, static_cast<unsigned long long>(least),
                    100.0 * static_cast<double>(least) / static_cast<double>(package.size));

        // A round trip at 20 MB/s: about 0.1 ms on loopback (and a request's own bytes), 50 ms
        // through the benchmark's relay. nginx takes a Range header of 4,000 characters, lighttpd
        // ten ranges.
        constexpr std::uint64_t kLoopback = 16 * 1024;
        constexpr std::uint64_t kRelayed = 1000 * 1000;
        const std::vector<Line> lines{
            {"nginx-loopback", {.bytesPerRoundTrip = kLoopback}},
            {"nginx-50ms", {.bytesPerRoundTrip = kRelayed}},
            {"lighttpd-loopback", {.bytesPerRoundTrip = kLoopback, .maxRangesPerRequest = 10}},
            {"lighttpd-50ms", {.bytesPerRoundTrip = kRelayed, .maxRangesPerRequest = 10}},
        };
        for (const Line& line : lines) {
            const auto start = std::chrono::steady_clock::now();
            const DeltaDecision decision = PlanDelta(package, cached, {.requests = line.limits});
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (!decision.plan) {
                std::printf("%s: whole download, %s\n", line.name, decision.whyWhole.c_str());
                continue;
            }
            const DeltaPlan& plan = *decision.plan;
            std::printf("%s: fetched=%llu ratio=%.3f ranges=%zu requests=%zu reused=%zu "
                        "planned_in=%.4fs\n",
                        line.name, static_cast<unsigned long long>(plan.FetchedBytes()),
                        static_cast<double>(plan.FetchedBytes()) / static_cast<double>(least),
                        plan.fetches.size(), plan.requests.size() + 1, plan.reusedEntries,
                        took.count());
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "delta_plan_benchmark: %s\n", error.what());
        return 1;
    }
}
