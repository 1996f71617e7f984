#pragma once

#include "lookup/delta_plan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One step of writing the new package from the start to the end.
struct RebuildStep {
    enum class From : std::uint8_t {
        Cache,  // copy target.length bytes of cached package `source` from sourceOffset on
        Server, // the server's bytes of target: a range fetched, or the package's end
    };

    From from = From::Server;
    ByteRange target; // in the new package
    std::size_t source = 0;
    std::uint64_t sourceOffset = 0;

    bool operator==(const RebuildStep&) const = default;
};

// The steps that write the planned package, in the order of its bytes: each begins where the one
// before ended, the first at 0 and the last ends at the package's size.
[[nodiscard]] std::vector<RebuildStep> RebuildOrder(const DeltaPlan& plan);

// What makes the rebuilt package other than the plan took the server's to be, or the empty text:
// the local header of every entry copied from the cache must end where its copied data begins.
[[nodiscard]] std::string RebuiltHeadersDefect(ArchiveBytes& rebuilt, const DeltaPlan& plan);
