// Makes a new package's directory, cached packages and request limits from arbitrary bytes and
// plans the new package from them. Besides the sanitizers' findings: the steps of a plan write the
// whole package once, in order; every copy lies within its cached file and every fetch before the
// end already at hand; the requests hold the fetches in order, each within the limits.

#include "lookup/delta_plan.h"
#include "lookup/package_rebuild.h"
#include "lookup/range_requests.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Takes numbers from the input, zero once it has run out.
class Numbers {
public:
    explicit Numbers(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t Take(std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < width && !bytes_.empty(); ++index) {
            value = (value << 8U) | static_cast<unsigned char>(bytes_.front());
            bytes_.remove_prefix(1);
        }
        return value;
    }

    // Below limit, or 0 when limit is.
    std::uint64_t Below(std::uint64_t limit, std::size_t width) {
        return limit == 0 ? 0 : Take(width) % limit;
    }

private:
    std::string_view bytes_;
};

// Few names, checksums and sizes, so that entries of the packages often match.
PackageEntry TakeEntry(Numbers& numbers, std::uint64_t fileSize) {
    return {.name = std::string(1, static_cast<char>('a' + numbers.Below(4, 1))),
            .crc32 = static_cast<std::uint32_t>(numbers.Below(3, 1)),
            .packedSize = numbers.Take(2),
            .size = numbers.Below(3, 1),
            .method = static_cast<std::uint16_t>(numbers.Below(2, 1) * 8),
            .flags = static_cast<std::uint16_t>(numbers.Take(1) & 0x49U),
            .localHeaderOffset = numbers.Below(fileSize + 1, 3)};
}

void Check(const DeltaPlan& plan, const NewPackage& package,
           const std::vector<CachedPackage>& cached, const RequestLimits& limits) {
    std::uint64_t at = 0;
    for (const RebuildStep& step : RebuildOrder(plan)) {
        const bool copyFits =
            step.from == RebuildStep::From::Server ||
            (step.source < cached.size() && step.sourceOffset <= cached[step.source].size &&
             step.target.length <= cached[step.source].size - step.sourceOffset);
        if (step.target.offset != at || step.target.length == 0 || !copyFits) {
            std::abort();
        }
        at = step.target.End();
    }
    std::vector<ByteRange> requested;
    for (const std::vector<ByteRange>& request : plan.requests) {
        if (request.empty() || request.size() > limits.maxRangesPerRequest ||
            (request.size() > 1 &&
             RangeHeaderValue(request).size() > limits.maxRangeHeaderLength)) {
            std::abort();
        }
        requested.insert(requested.end(), request.begin(), request.end());
    }
    const bool beforeTail = plan.fetches.empty() || plan.fetches.back().End() <= package.tailOffset;
    if (at != package.size || requested != plan.fetches || !beforeTail ||
        plan.headers.size() != plan.copies.size() || plan.reusedEntries != plan.copies.size()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer hands raw bytes.
    Numbers numbers(std::string_view(reinterpret_cast<const char*>(data), size));
    const DeltaLimits limits{
        .requests = {.bytesPerRoundTrip = numbers.Take(2),
                     .bytesPerPart = numbers.Take(1),
                     .maxRangesPerRequest = static_cast<std::size_t>(numbers.Below(20, 1) + 1),
                     .maxRangeHeaderLength = static_cast<std::size_t>(numbers.Take(1))},
        .wholeDownloadShare = numbers.Take(1) % 2 == 0 ? 0.7 : 1.0};
    NewPackage package;
    package.size = numbers.Take(3);
    package.directoryOffset = numbers.Below(package.size + 2, 3);
    package.tailOffset = numbers.Below(package.size + 2, 3);
    for (std::uint64_t count = numbers.Below(16, 1); count > 0; --count) {
        package.entries.push_back(TakeEntry(numbers, package.size));
    }
    std::vector<CachedPackage> cached(numbers.Below(4, 1));
    for (CachedPackage& one : cached) {
        one.size = numbers.Take(3);
        for (std::uint64_t count = numbers.Below(16, 1); count > 0; --count) {
            one.entries.push_back(TakeEntry(numbers, one.size));
            const std::uint64_t dataOffset = one.entries.back().localHeaderOffset + numbers.Take(1);
            one.dataOffsets.emplace_back(numbers.Take(1) % 4 == 0 ? std::nullopt
                                                                  : std::optional(dataOffset));
        }
    }
    const DeltaDecision decision = PlanDelta(package, cached, limits);
    if (decision.plan.has_value() != decision.whyWhole.empty()) {
        std::abort();
    }
    if (decision.plan) {
        Check(*decision.plan, package, cached, limits.requests);
    }
    return 0;
}
