#pragma once

#include "lookup/byte_range.h"
#include "lookup/http_response_reader.h"
#include "lookup/resume_rules.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the answer to a request for ranges of a package is read, and which of the ranges asked its
// parts bring: plain rules over the status, the headers and each part's Content-Range.

enum class RangeAnswerKind : std::uint8_t {
    OnePart,   // the body is the one range its Content-Range names
    Multipart, // the body is multipart/byteranges, its parts separated by the boundary
    // Stop reading (a 200 would bring the whole package): the package is downloaded whole.
    WholeDownload,
    // The server refuses several ranges in one request: stop reading and ask for each range in a
    // request of its own.
    OneRangePerRequest,
};

struct RangeAnswer {
    RangeAnswerKind kind = RangeAnswerKind::WholeDownload;
    std::optional<ContentRange> range; // of OnePart
    std::string boundary;              // of Multipart
    std::string why;                   // of the others, for the run log

    bool operator==(const RangeAnswer&) const = default;
};

// The answer to a request for rangesAsked ranges of the package of packageSize bytes that the
// server named by validator (sent in If-Range). A 200 (ranges ignored, or the package replaced),
// a 412, a 416 to one range, or a part of a package of another length or validator: the whole
// download. A 400, 416, 431 or 501 to several ranges: one range per request. Any other status,
// or a redirection, throws HttpStatusError; a 206 that says neither how its body is divided nor
// which range it is throws MalformedResponseError.
[[nodiscard]] RangeAnswer JudgeRangeAnswer(const HttpResponseHead& head, std::size_t rangesAsked,
                                           std::uint64_t packageSize, std::string_view validator);

// The boundary of a multipart/byteranges Content-Type (compared without regard to case, the
// boundary's value unquoted); nothing for another type or a boundary that may not be one.
[[nodiscard]] std::optional<std::string> ByterangesBoundary(std::string_view contentType);

// Which bytes of the ranges asked in one request its parts have brought. A server may merge
// ranges that lie close (lighttpd does, sending the bytes between), serve only the first few,
// send them in another order or send others: every byte asked counts once it comes in any part
// of the package.
class RangeCoverage {
public:
    RangeCoverage(std::vector<ByteRange> asked, std::uint64_t packageSize);

    // The bytes of the part to keep, as ranges of the package, ascending: where it overlaps the
    // ranges asked. Nothing when the part is misplaced: of a package of another length, or of
    // bytes not asked.
    [[nodiscard]] std::vector<ByteRange> Accept(const ContentRange& part);

    // The bytes asked that no part has brought, ascending: to ask again.
    [[nodiscard]] std::vector<ByteRange> Missing() const;

    // When the parts brought the first k ranges asked whole and nothing of the others: k, the
    // number of ranges the server serves in one request.
    [[nodiscard]] std::optional<std::size_t> ServedRangeLimit() const;

private:
    // The bytes of range that no part has brought, ascending.
    [[nodiscard]] std::vector<ByteRange> Uncovered(const ByteRange& range) const;

    std::vector<ByteRange> asked_;
    std::uint64_t packageSize_;
    std::map<std::uint64_t, std::uint64_t> covered_; // from offset to end, apart
};
