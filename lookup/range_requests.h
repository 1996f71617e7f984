#pragma once

#include "lookup/byte_range.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How the byte ranges to fetch go into requests: what a request and a part cost, and how many
// ranges servers take in one request.
struct RequestLimits {
    // What one more request costs, as the bytes the line would have brought meanwhile (its speed
    // times a round trip): fetching a gap between two ranges is cheaper than asking around it
    // when that costs less than the request the extra range adds.
    std::uint64_t bytesPerRoundTrip = std::uint64_t{128} * 1024;
    // What each part of a multipart answer adds: its boundary line and header lines.
    std::uint64_t bytesPerPart = 100;
    // Apache serves up to 200 ranges of a request; a server that serves fewer (lighttpd drops all
    // after its tenth) says so by its answer, and the rest is asked again in smaller requests.
    std::size_t maxRangesPerRequest = 200;
    // The length of the Range header's value: nginx answers 400 to a header line over 8 KB and
    // lighttpd 431 to request headers over 8 KB in all.
    std::size_t maxRangeHeaderLength = 4000;
};

// The ranges, ascending and apart, with the gaps between them fetched where that is cheaper than
// the ranges and requests they would add under limits. fileSize bounds the length of the numbers
// in the Range header.
[[nodiscard]] std::vector<ByteRange>
MergeRanges(std::span<const ByteRange> ranges, std::uint64_t fileSize, const RequestLimits& limits);

// The ranges in the order given, as many in each request as the count and the header's length
// allow (at least one).
[[nodiscard]] std::vector<std::vector<ByteRange>> PackRequests(std::span<const ByteRange> ranges,
                                                               const RequestLimits& limits);

// The value of a Range header that asks for ranges, each nonempty: "bytes=0-9,20-29".
[[nodiscard]] std::string RangeHeaderValue(std::span<const ByteRange> ranges);
