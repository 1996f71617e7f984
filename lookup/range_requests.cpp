/*
 * Turns the byte ranges to fetch into Range headers. MergeRanges first trades gap bytes against
 * the cost of extra parts and requests, PackRequests then splits the result by count and header
 * length, and RangeHeaderValue writes one request's header. MergeRanges only estimates the number
 * of requests, from the longest range text the file size permits; PackRequests measures the real
 * texts.
 */
#include "lookup/range_requests.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace {

constexpr std::string_view kUnit = "bytes=";

// The header names the last byte itself: offset 20 and length 10 give "20-29". An empty range has
// no such form, and at offset 0 the subtraction would wrap.
std::string RangeText(const ByteRange& range) {
    return std::to_string(range.offset) + "-" + std::to_string(range.End() - 1);
}

// How many ranges of a file of that size surely fit in one request.
std::size_t RangesPerRequest(std::uint64_t fileSize, const RequestLimits& limits) {
    // The largest offset has the most digits. For 10,000,000,000 bytes that is 10 digits, so 22
    // characters a range, and the default 4000 leave room for 181.
    const std::size_t digits = std::to_string(fileSize == 0 ? 0 : fileSize - 1).size();
    const std::size_t longestRange = 2 * digits + 2; // first, dash, last and a comma
    const std::size_t room =
        limits.maxRangeHeaderLength > kUnit.size() ? limits.maxRangeHeaderLength - kUnit.size() : 0;
    // The last range needs no comma.
    const std::size_t byLength = (room + 1) / longestRange;
    // At least 1, which also keeps Requests from dividing by zero.
    return std::max<std::size_t>(1, std::min(limits.maxRangesPerRequest, byLength));
}

// Rounds up: 201 ranges at 200 per request make 2.
std::uint64_t Requests(std::size_t ranges, std::size_t perRequest) {
    return (ranges + perRequest - 1) / perRequest;
}

} // namespace

std::vector<ByteRange> MergeRanges(std::span<const ByteRange> ranges, std::uint64_t fileSize,
                                   const RequestLimits& limits) {
    if (ranges.size() < 2) {
        return {ranges.begin(), ranges.end()};
    }
    // For any number of merges, the smallest gaps are the ones to fetch; the number is the one
    // whose bytes, requests and parts cost least.
    std::vector<std::size_t> bySize(ranges.size() - 1);
    std::iota(bySize.begin(), bySize.end(), std::size_t{0});
    // Needs ranges ascending and apart; otherwise the unsigned difference wraps to a huge gap.
    const auto gap = [&ranges](std::size_t index) {
        return ranges[index + 1].offset - ranges[index].End();
    };
    std::ranges::stable_sort(bySize, {}, gap);
    const std::size_t perRequest = RangesPerRequest(fileSize, limits);
    const auto cost = [&](std::size_t count, std::uint64_t gapBytes) {
        return gapBytes + (Requests(count, perRequest) * limits.bytesPerRoundTrip) +
               (count * limits.bytesPerPart);
    };
    std::size_t bestMerges = 0;
    std::uint64_t bestCost = cost(ranges.size(), 0);
    std::uint64_t gapBytes = 0;
    // Tries every count instead of stopping at the first rise, because the cost drops in a step
    // whenever a merge saves a whole request. Within one request, under the default limits, a gap
    // of 100 bytes equals the part it saves and is merged, as ties favour merging; one of 101 is
    // not.
    for (std::size_t merges = 1; merges <= bySize.size(); ++merges) {
        gapBytes += gap(bySize[merges - 1]);
        if (const std::uint64_t total = cost(ranges.size() - merges, gapBytes); total <= bestCost) {
            bestCost = total;
            bestMerges = merges;
        }
    }
    std::vector<bool> merged(ranges.size() - 1, false);
    for (std::size_t index = 0; index < bestMerges; ++index) {
        merged[bySize[index]] = true;
    }
    std::vector<ByteRange> result{ranges.front()};
    for (std::size_t index = 1; index < ranges.size(); ++index) {
        if (merged[index - 1]) {
            // The last result may already span several ranges, so its length is measured from its
            // own offset.
            result.back().length = ranges[index].End() - result.back().offset;
        } else {
            result.push_back(ranges[index]);
        }
    }
    return result;
}

std::vector<std::vector<ByteRange>> PackRequests(std::span<const ByteRange> ranges,
                                                 const RequestLimits& limits) {
    std::vector<std::vector<ByteRange>> requests;
    std::size_t headerLength = 0;
    for (const ByteRange& range : ranges) {
        const std::size_t added = RangeText(range).size() + 1; // with the comma or the unit's "="
        const bool fits = !requests.empty() &&
                          requests.back().size() < limits.maxRangesPerRequest &&
                          headerLength + added <= limits.maxRangeHeaderLength;
        if (!fits) {
            requests.emplace_back();
            // Starts at 5, for "bytes" without its "=", which the first range's extra character
            // counts: "0-9" makes 9, the length of "bytes=0-9".
            headerLength = kUnit.size() - 1;
        }
        // Added without a further check, so a range too long for the limit still gets a request of
        // its own.
        requests.back().push_back(range);
        headerLength += added;
    }
    return requests;
}

std::string RangeHeaderValue(std::span<const ByteRange> ranges) {
    std::string value(kUnit);
    for (const ByteRange& range : ranges) {
        if (value.size() > kUnit.size()) {
            value += ',';
        }
        value += RangeText(range);
    }
    return value;
}
