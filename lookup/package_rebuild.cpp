/*
 * Flattens a delta plan into steps sorted by their place in the new package, and afterwards checks
 * the local headers of the rebuilt file against the plan.
 */
#include "lookup/package_rebuild.h"

#include <algorithm>

std::vector<RebuildStep> RebuildOrder(const DeltaPlan& plan) {
    std::vector<RebuildStep> steps;
    steps.reserve(plan.copies.size() + plan.fetches.size() + 1);
    for (const CopySpan& copy : plan.copies) {
        steps.push_back({.from = RebuildStep::From::Cache,
                         .target = copy.target,
                         .source = copy.source,
                         .sourceOffset = copy.sourceOffset});
    }
    for (const ByteRange& fetch : plan.fetches) {
        steps.push_back(
            {.from = RebuildStep::From::Server, .target = fetch, .source = 0, .sourceOffset = 0});
    }
    // An empty tail gets no step: in an OrderedRebuild a server step of no length would wait for
    // bytes that need not come, and the package would not count as whole.
    if (plan.tail.length > 0) {
        steps.push_back({.from = RebuildStep::From::Server,
                         .target = plan.tail,
                         .source = 0,
                         .sourceOffset = 0});
    }
    std::ranges::sort(steps, {}, [](const RebuildStep& step) { return step.target.offset; });
    return steps;
}

std::string RebuiltHeadersDefect(ArchiveBytes& rebuilt, const DeltaPlan& plan) {
    for (const HeaderExpectation& header : plan.headers) {
        // An empty result, when no whole local header lies there, is unequal to the expected
        // offset too, so a missing header is reported with the same text as one of another length.
        if (LocalDataOffset(rebuilt, header.headerOffset) != header.dataOffset) {
            return "the local header at byte " + std::to_string(header.headerOffset) +
                   " is not as long as that of the cached package the entry was copied from";
        }
    }
    return {};
}
