#pragma once

#include "tests/support/loopback_http_server.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Replies of a server that serves a package in ranges, for the tests of downloads that break and
// go on: each piece is a real answer on the wire, so that the client meets what it would meet.
namespace test_support {

// The value of the request's header of that name (compared without regard to case), or nothing.
[[nodiscard]] std::optional<std::string> RequestHeader(const std::string& request,
                                                       std::string_view name);

// The N of the request's "Range: bytes=N-", or nothing.
[[nodiscard]] std::optional<std::size_t> RangeStart(const std::string& request);

// "200 OK" with the whole package, its length announced, and the header lines given ("Name:
// value"); the server closes the connection after it.
[[nodiscard]] Reply WholePackage(const std::string& package,
                                 const std::vector<std::string>& headers = {});

// "206 Partial Content" with the package from byte from on, and its Content-Range.
[[nodiscard]] Reply RestOfPackage(const std::string& package, std::size_t from,
                                  const std::vector<std::string>& headers = {});

// The reply cut after bodyBytes bytes of its body: the server then closes the connection, or
// resets it a moment later (so that the bytes before arrive first).
[[nodiscard]] Reply BrokenAfter(const Reply& reply, std::size_t bodyBytes, bool reset = false);

// Answers as a server that honours ranges: a request for the rest whose If-Range names etag gets
// the rest, every other request the whole package, with ETag: etag (none when it is empty).
[[nodiscard]] Reply AnswerWithRanges(const std::string& request, const std::string& package,
                                     const std::string& etag);

// The first and last byte of each range of a Range header's value ("bytes=0-9,20-29",
// "bytes=-100") for a package of size bytes.
struct AskedRange {
    std::size_t first = 0;
    std::size_t last = 0;
};
[[nodiscard]] std::vector<AskedRange> AskedRanges(const std::string& value, std::size_t size);

// "206 Partial Content" with one range of the package, its Content-Range and ETag: etag.
[[nodiscard]] Reply OneRangeOfPackage(const std::string& package, const std::string& etag,
                                      AskedRange range);

// "206 Partial Content" with the ranges of the package as multipart/byteranges, in the order
// given, and ETag: etag.
[[nodiscard]] Reply RangesOfPackage(const std::string& package, const std::string& etag,
                                    const std::vector<AskedRange>& ranges);

// Answers as a web server does: a request with a Range header, without If-Range or with one that
// names etag, gets those ranges (one part, or several in multipart/byteranges), every other
// request the whole package, each with ETag: etag.
[[nodiscard]] Handler WithByteRanges(const std::string& package, const std::string& etag);

// Answers every request with reply.
[[nodiscard]] Handler Always(const Reply& reply);

// Answers every request as AnswerWithRanges does.
[[nodiscard]] Handler WithRanges(const std::string& package, const std::string& etag);

// The same, each answer cut after bodyBytes bytes of its body.
[[nodiscard]] Handler WithRangesBrokenAfter(const std::string& package, const std::string& etag,
                                            std::size_t bodyBytes);

// Answers the first request with answers[0], the second with answers[1], and so on; every request
// after the last answer gets the last.
[[nodiscard]] Handler InTurn(std::vector<Handler> answers);

} // namespace test_support
