// Makes a new package's directory, cached packages and request limits from arbitrary bytes and
// plans the new package from them. Besides the sanitizers' findings: the steps of a plan write the
// whole package once, in order; every copy lies within its cached file and every fetch before the
// end already at hand; the requests hold the fetches in order, each within the limits.

#include "lookup/delta_plan.h"
#include "lookup/ordered_rebuild.h"
#include "lookup/package_rebuild.h"
#include "lookup/range_requests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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
    // Taken in this order, so that the seeds keep their meaning.
    std::string name(1, static_cast<char>('a' + numbers.Below(4, 1)));
    const auto crc32 = static_cast<std::uint32_t>(numbers.Below(3, 1));
    const std::uint64_t packedSize = numbers.Take(2);
    const std::uint64_t size = numbers.Below(3, 1);
    return {.name = std::move(name),
            .size = size,
            .crc32 = crc32,
            .packedSize = packedSize,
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

// The package's byte at offset, as the server has it.
char ServerByte(std::uint64_t offset) {
    return static_cast<char>('A' + offset % 23);
}

// Copies from the cache write 'c', the server's bytes are what ServerByte says.
class Collected : public RebuildOutput {
public:
    void Copy(const RebuildStep& step) override {
        bytes.append(static_cast<std::size_t>(step.target.length), 'c');
    }
    void Write(std::string_view piece) override { bytes += piece; }

    std::string bytes;
};

// Sends every byte of the package as the server has it, in order, in pieces of sizes the input
// gives, some of them again and some ahead of their turn: the package comes out whole, each byte
// from where the plan takes it.
void CheckWrittenInOrder(const DeltaPlan& plan, Numbers& numbers) {
    constexpr std::uint64_t kLargestWritten = 1U << 16U;
    if (plan.packageSize > kLargestWritten) {
        return;
    }
    std::string server(static_cast<std::size_t>(plan.packageSize), ' ');
    std::string expected;
    for (std::size_t at = 0; at < server.size(); ++at) {
        server[at] = ServerByte(at);
    }
    const std::vector<RebuildStep> steps = RebuildOrder(plan);
    for (const RebuildStep& step : steps) {
        expected += step.from == RebuildStep::From::Cache
                        ? std::string(static_cast<std::size_t>(step.target.length), 'c')
                        : server.substr(static_cast<std::size_t>(step.target.offset),
                                        static_cast<std::size_t>(step.target.length));
    }
    Collected output;
    OrderedRebuild rebuild(steps, output);
    const auto piece = [&server](std::uint64_t from, std::uint64_t length) {
        return std::string_view(server).substr(static_cast<std::size_t>(from),
                                               static_cast<std::size_t>(length));
    };
    for (std::uint64_t at = 0; at < plan.packageSize;) {
        const std::uint64_t length = numbers.Below(300, 2) + 1;
        if (numbers.Take(1) % 5 == 0 && at + length < plan.packageSize) {
            static_cast<void>(rebuild.Receive(at + length, piece(at + length, length)));
        }
        static_cast<void>(rebuild.Receive(at, piece(at, length)));
        if (numbers.Take(1) % 7 == 0) {
            static_cast<void>(rebuild.Receive(at, piece(at, length)));
        }
        at += length;
    }
    rebuild.CopyWhatFollows();
    if (output.bytes != expected || !rebuild.Whole() || rebuild.Written() != plan.packageSize ||
        !rebuild.Unwritten(plan.fetches).empty()) {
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
        CheckWrittenInOrder(*decision.plan, numbers);
    }
    return 0;
}
