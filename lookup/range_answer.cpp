/*
 * Reads the answer to a range request in two stages. JudgeRangeAnswer looks at the head alone and
 * decides whether the body is one range, a multipart body, or not worth reading. RangeCoverage
 * then keeps account of the body: Accept takes the range of each part, trims it to what was asked
 * and records it in a map of covered stretches. Missing and ServedRangeLimit are both worked out
 * from that map through Uncovered, so they mean something only after the parts were passed to
 * Accept. Accept records bytes when a part is announced, not when its body arrives.
 */
#include "lookup/range_answer.h"

#include "lookup/header_values.h"
#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <algorithm>

namespace {

using http_status::kBadRequest;
using http_status::kHeadersTooLarge;
using http_status::kNotImplemented;
using http_status::kOk;
using http_status::kPartialContent;
using http_status::kPreconditionFailed;
using http_status::kRangeNotSatisfiable;

// The longest boundary that RFC 2046 allows.
constexpr std::size_t kMaxBoundaryLength = 70;

// The characters a boundary may hold; a space, but not at its end.
bool IsBoundary(std::string_view boundary) {
    constexpr std::string_view kOthers = "'()+_,-./:=? ";
    const bool allowed = std::ranges::all_of(boundary, [kOthers](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               kOthers.find(c) != std::string_view::npos;
    });
    return allowed && !boundary.empty() && boundary.size() <= kMaxBoundaryLength &&
           boundary.back() != ' ';
}

RangeAnswer Whole(std::string why) {
    return {
        .kind = RangeAnswerKind::WholeDownload, .range = {}, .boundary = {}, .why = std::move(why)};
}

} // namespace

// Cuts the value at every semicolon, even one inside quotes. That is enough, as a semicolon may
// not stand in a boundary: a quoted value cut there keeps its opening quote and IsBoundary turns
// it down.
std::optional<std::string> ByterangesBoundary(std::string_view contentType) {
    auto semicolon = contentType.find(';');
    if (!text::EqualIgnoringCase(TrimBlanks(contentType.substr(0, semicolon)),
                                 "multipart/byteranges")) {
        return std::nullopt;
    }
    std::optional<std::string> boundary;
    while (semicolon != std::string_view::npos) {
        contentType.remove_prefix(semicolon + 1);
        semicolon = contentType.find(';');
        const std::string_view parameter = TrimBlanks(contentType.substr(0, semicolon));
        const auto equals = parameter.find('=');
        if (equals == std::string_view::npos ||
            !text::EqualIgnoringCase(TrimBlanks(parameter.substr(0, equals)), "boundary")) {
            continue;
        }
        std::string_view value = TrimBlanks(parameter.substr(equals + 1));
        // The size check keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // A second boundary parameter makes the header ambiguous, so neither is used.
        if (boundary || !IsBoundary(value)) {
            return std::nullopt;
        }
        boundary = std::string(value);
    }
    return boundary;
}

RangeAnswer JudgeRangeAnswer(const HttpResponseHead& head, std::size_t rangesAsked,
                             std::uint64_t packageSize, std::string_view validator) {
    const int status = head.statusCode;
    const bool several = rangesAsked > 1;
    // Must come before the general status check: a 416 to several ranges leads to single requests,
    // while a 416 to one range falls through to the whole download, and 400, 431 or 501 to one
    // range throws.
    if (several && (status == kBadRequest || status == kRangeNotSatisfiable ||
                    status == kHeadersTooLarge || status == kNotImplemented)) {
        return {.kind = RangeAnswerKind::OneRangePerRequest,
                .range = {},
                .boundary = {},
                .why = "the server refused " + std::to_string(rangesAsked) +
                       " ranges in one request (" + head.statusLine + ")"};
    }
    // A Location header throws whatever the status is, even with a 206.
    if (head.Has("Location") || (status != kOk && status != kPartialContent &&
                                 status != kPreconditionFailed && status != kRangeNotSatisfiable)) {
        throw HttpStatusError(head.statusLine, status);
    }
    if (status != kPartialContent) {
        return Whole("the server did not send the ranges asked (" + head.statusLine + ")");
    }
    // Only a validator that is present and different shows a change; a 206 without one goes on to
    // the checks below.
    if (const std::string etag = ValidatorOf(head); !etag.empty() && etag != validator) {
        return Whole("the package on the server has changed: " + etag + " instead of " +
                     std::string(validator));
    }
    const std::optional<std::string_view> type = OnlyValue(head, "Content-Type");
    // No length is checked for a multipart answer here, since each part carries its own
    // Content-Range; RangeCoverage::Accept compares the total of each.
    if (std::optional<std::string> boundary = type ? ByterangesBoundary(*type) : std::nullopt) {
        return {.kind = RangeAnswerKind::Multipart,
                .range = {},
                .boundary = std::move(*boundary),
                .why = {}};
    }
    const std::optional<std::string_view> value = OnlyValue(head, "Content-Range");
    const std::optional<ContentRange> range = value ? ParseContentRange(*value) : std::nullopt;
    if (!range) {
        throw MalformedResponseError(
            "The server's partial answer says neither which range it holds nor how its parts are "
            "separated");
    }
    // An absent total is unequal to every number, so a Content-Range that leaves the length open
    // also ends in the whole download.
    if (range->total != packageSize) {
        return Whole("the package on the server has changed: it now has " +
                     (range->total ? std::to_string(*range->total) : std::string("an unknown")) +
                     " bytes instead of " + std::to_string(packageSize));
    }
    return {.kind = RangeAnswerKind::OnePart, .range = range, .boundary = {}, .why = {}};
}

RangeCoverage::RangeCoverage(std::vector<ByteRange> asked, std::uint64_t packageSize)
    : asked_(std::move(asked)), packageSize_(packageSize) {
}

// With 0-9 and 20-29 asked, a part 5-24 gives offset 5 length 5 and offset 20 length 5; the bytes
// 10-19 between them are dropped. Bytes that came before are returned again, as the result is not
// reduced by what is already covered.
std::vector<ByteRange> RangeCoverage::Accept(const ContentRange& part) {
    std::vector<ByteRange> kept;
    if (part.total != packageSize_) {
        return kept;
    }
    // Content-Range names its last byte, while ByteRange::End() is one past it.
    const std::uint64_t end = part.last + 1;
    for (const ByteRange& range : asked_) {
        const std::uint64_t first = std::max(range.offset, part.first);
        const std::uint64_t last = std::min(range.End(), end);
        if (first < last) {
            kept.push_back({first, last - first});
        }
    }
    // The ranges may have been asked in any order, but the result is promised ascending.
    std::ranges::sort(kept, {}, &ByteRange::offset);
    for (const ByteRange& piece : kept) {
        std::uint64_t from = piece.offset;
        std::uint64_t to = piece.End();
        auto next = covered_.upper_bound(from);
        // The stretch that begins at or before the piece joins it if it reaches or touches it:
        // with 0 to 10 covered, a piece from 10 to 20 leaves one entry, 0 to 20. Uncovered relies
        // on the entries staying apart and in order.
        if (next != covered_.begin() && std::prev(next)->second >= from) {
            --next;
        }
        while (next != covered_.end() && next->first <= to) {
            from = std::min(from, next->first);
            to = std::max(to, next->second);
            next = covered_.erase(next);
        }
        covered_.emplace(from, to);
    }
    return kept;
}

// Walks the covered stretches with at as the first byte not yet accounted for. For 0 to 30 with 5
// to 10 and 20 to 25 covered, the gaps are 0 to 5, 10 to 20 and 25 to 30.
std::vector<ByteRange> RangeCoverage::Uncovered(const ByteRange& range) const {
    std::vector<ByteRange> gaps;
    std::uint64_t at = range.offset;
    auto next = covered_.upper_bound(at);
    if (next != covered_.begin()) {
        --next;
    }
    for (; next != covered_.end() && next->first < range.End() && at < range.End(); ++next) {
        if (next->first > at) {
            gaps.push_back({at, next->first - at});
        }
        // The stretch stepped back to may end before at; max keeps at from moving backwards.
        at = std::max(at, next->second);
    }
    if (at < range.End()) {
        gaps.push_back({at, range.End() - at});
    }
    return gaps;
}

std::vector<ByteRange> RangeCoverage::Missing() const {
    std::vector<ByteRange> missing;
    for (const ByteRange& range : asked_) {
        const std::vector<ByteRange> gaps = Uncovered(range);
        missing.insert(missing.end(), gaps.begin(), gaps.end());
    }
    std::ranges::sort(missing, {}, &ByteRange::offset);
    return missing;
}

// Counts in the order asked, not by offset. If 20 ranges were asked and just the first ten came
// whole, the answer is 10; if a byte of the eleventh came too, there is none, as the body may have
// merely broken off.
std::optional<std::size_t> RangeCoverage::ServedRangeLimit() const {
    std::size_t whole = 0;
    while (whole < asked_.size() && Uncovered(asked_[whole]).empty()) {
        ++whole;
    }
    const bool restUntouched = std::all_of(asked_.begin() + static_cast<std::ptrdiff_t>(whole),
                                           asked_.end(), [this](const ByteRange& range) {
                                               const std::vector<ByteRange> gaps = Uncovered(range);
                                               // Untouched means that the single gap is the range
                                               // itself.
                                               return gaps.size() == 1 && gaps.front() == range;
                                           });
    if (whole == 0 || whole == asked_.size() || !restUntouched) {
        return std::nullopt;
    }
    return whole;
}
