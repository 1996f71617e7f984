/*
 * Builds the HTTP answers of a package server as raw bytes, and handlers that choose among them by
 * the request's Range and If-Range headers. The request is parsed first (RequestHeader, then
 * RangeStart or AskedRanges), and the result decides between a 200 with the whole package and a
 * 206 with a part of it. BrokenAfter cuts a finished reply short, while InTurn strings handlers
 * together to script a sequence of requests. The handlers own copies of what they need, since they
 * run later, on the server's thread. Only InTurn keeps state between requests.
 */
#include "tests/support/ranged_replies.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace test_support {

namespace {

// Each line gets its own line end, so callers add just one more "\r\n" to close the head, also
// when there are no headers.
std::string HeadLines(const std::vector<std::string>& headers) {
    std::string lines;
    for (const std::string& header : headers) {
        lines += header + "\r\n";
    }
    return lines;
}

} // namespace

std::optional<std::string> RequestHeader(const std::string& request, std::string_view name) {
    // Starting at the first line end skips the request line. The first header that matches wins.
    std::size_t start = request.find("\r\n");
    while (start != std::string::npos && start + 2 < request.size()) {
        start += 2;
        const std::size_t end = request.find("\r\n", start);
        const std::string_view line =
            std::string_view(request).substr(start, end == std::string::npos ? end : end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos &&
            text::EqualIgnoringCase(line.substr(0, colon), name)) {
            return text::Trim(line.substr(colon + 1));
        }
        start = end;
    }
    return std::nullopt;
}

std::optional<std::size_t> RangeStart(const std::string& request) {
    const std::optional<std::string> range = RequestHeader(request, "Range");
    constexpr std::string_view kPrefix = "bytes=";
    if (!range || !range->starts_with(kPrefix) || !range->ends_with("-")) {
        return std::nullopt;
    }
    // The text between the prefix and the final dash: "bytes=500-" has 10 characters, so 10 - 6 -
    // 1 = 3 are taken, "500". The length cannot wrap below zero, because the prefix ends in "="
    // and the dash is therefore a further character.
    return text::ParseDigits<std::size_t>(
        std::string_view(*range).substr(kPrefix.size(), range->size() - kPrefix.size() - 1));
}

Reply WholePackage(const std::string& package, const std::vector<std::string>& headers) {
    return Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) +
                      "\r\n" + HeadLines(headers) + "\r\n" + package);
}

// from must be below the package's size, which AnswerWithRanges checks beforehand. The last byte
// in Content-Range is inclusive: 10 bytes from byte 4 on give "bytes 4-9/10" and a Content-Length
// of 6.
Reply RestOfPackage(const std::string& package, std::size_t from,
                    const std::vector<std::string>& headers) {
    const std::string rest = package.substr(from);
    return Reply::Raw("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                      std::to_string(from) + "-" + std::to_string(package.size() - 1) + "/" +
                      std::to_string(package.size()) + "\r\nContent-Length: " +
                      std::to_string(rest.size()) + "\r\n" + HeadLines(headers) + "\r\n" + rest);
}

Reply BrokenAfter(const Reply& reply, std::size_t bodyBytes, bool reset) {
    std::string bytes;
    for (const Reply::Step& step : reply.steps) {
        bytes += step.bytes;
    }
    const std::size_t bodyStart = bytes.find("\r\n\r\n");
    if (bodyStart == std::string::npos) {
        throw std::logic_error("the reply has no head to cut the body after");
    }
    // The head stays as it was, so its Content-Length still announces the full body and the client
    // can tell that bytes are missing. The 4 is the length of the empty line's "\r\n\r\n". A
    // bodyBytes beyond the end of the body cuts nothing off.
    Reply broken = Reply::Raw(bytes.substr(0, bodyStart + 4 + bodyBytes));
    if (reset) {
        // An empty step that only waits: a reset sent straight after the bytes could make the
        // client lose those it has not read yet.
        broken.steps.push_back({std::chrono::milliseconds(300), ""});
        broken.reset = true;
    }
    return broken;
}

Reply AnswerWithRanges(const std::string& request, const std::string& package,
                       const std::string& etag) {
    const std::vector<std::string> headers =
        etag.empty() ? std::vector<std::string>{} : std::vector<std::string>{"ETag: " + etag};
    const std::optional<std::size_t> from = RangeStart(request);
    // Without an If-Range that equals etag the whole package goes out, unlike in WithByteRanges,
    // where If-Range may be absent.
    if (from && !etag.empty() && RequestHeader(request, "If-Range") == etag &&
        *from < package.size()) {
        return RestOfPackage(package, *from, headers);
    }
    return WholePackage(package, headers);
}

// Each range needs its last byte, or a leading dash for a suffix; "5-" makes std::stoull throw.
// For a size of 1000, "bytes=0-9,-100" gives {0, 9} and {900, 999}.
std::vector<AskedRange> AskedRanges(const std::string& value, std::size_t size) {
    std::vector<AskedRange> ranges;
    const std::string list = value.substr(value.find('=') + 1);
    for (std::size_t at = 0; at <= list.size();) {
        // After the last range there is no comma, so the end of the list stands in for it and at
        // moves past the end, which stops the loop.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string one = list.substr(at, comma - at);
        const std::size_t dash = one.find('-');
        if (dash == 0) {
            // A suffix longer than the package means all of it; without the limit, size - count
            // would wrap.
            const std::size_t count = std::min<std::size_t>(std::stoull(one.substr(1)), size);
            ranges.push_back({size - count, size - 1});
        } else {
            ranges.push_back({std::stoull(one.substr(0, dash)), std::stoull(one.substr(dash + 1))});
        }
        at = comma + 1;
    }
    return ranges;
}

// The range must lie within the package, or the headers would announce more than the body holds.
// Both ends are inclusive, hence the + 1: {900, 999} is 100 bytes.
Reply OneRangeOfPackage(const std::string& package, const std::string& etag, AskedRange range) {
    return Reply::Raw("HTTP/1.1 206 Partial Content\r\nETag: " + etag +
                      "\r\nContent-Range: bytes " + std::to_string(range.first) + "-" +
                      std::to_string(range.last) + "/" + std::to_string(package.size()) +
                      "\r\nContent-Length: " + std::to_string(range.last - range.first + 1) +
                      "\r\n\r\n" + package.substr(range.first, range.last - range.first + 1));
}

Reply RangesOfPackage(const std::string& package, const std::string& etag,
                      const std::vector<AskedRange>& ranges) {
    std::string body;
    for (const AskedRange& range : ranges) {
        // The line break before "--PART" belongs to the delimiter, not to the part before it. The
        // package must not contain such a delimiter itself, as the client would end the part
        // there.
        body += "\r\n--PART\r\nContent-Type: application/zip\r\nContent-Range: bytes " +
                std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                std::to_string(package.size()) + "\r\n\r\n" +
                package.substr(range.first, range.last - range.first + 1);
    }
    body += "\r\n--PART--\r\n";
    return Reply::Raw("HTTP/1.1 206 Partial Content\r\nETag: " + etag +
                      "\r\nContent-Type: multipart/byteranges; boundary=PART\r\n"
                      "Content-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
}

Handler WithByteRanges(const std::string& package, const std::string& etag) {
    return [package, etag](const std::string& request) {
        const std::optional<std::string> range = RequestHeader(request, "Range");
        const std::optional<std::string> ifRange = RequestHeader(request, "If-Range");
        if (!range || (ifRange && *ifRange != etag)) {
            return WholePackage(package, {"ETag: " + etag});
        }
        const std::vector<AskedRange> ranges = AskedRanges(*range, package.size());
        return ranges.size() == 1 ? OneRangeOfPackage(package, etag, ranges.front())
                                  : RangesOfPackage(package, etag, ranges);
    };
}

Handler Always(const Reply& reply) {
    return [reply](const std::string&) {
        return reply;
    };
}

Handler WithRanges(const std::string& package, const std::string& etag) {
    return [package, etag](const std::string& request) {
        return AnswerWithRanges(request, package, etag);
    };
}

// A client that resumes with a matching If-Range gets further each time: 10 bytes cut after 4
// arrive as 0-3, 4-7 and 8-9, the last one complete.
Handler WithRangesBrokenAfter(const std::string& package, const std::string& etag,
                              std::size_t bodyBytes) {
    return [package, etag, bodyBytes](const std::string& request) {
        return BrokenAfter(AnswerWithRanges(request, package, etag), bodyBytes);
    };
}

// Two answers serve three requests as 0, 1, 1. answers must not be empty: at() would throw on the
// first request.
Handler InTurn(std::vector<Handler> answers) {
    struct Turns {
        std::mutex mutex;
        std::vector<Handler> answers;
        std::size_t next = 0;
    };
    // Shared, because std::function copies its target: every copy of the handler has to advance
    // the same counter, and a mutex cannot be copied.
    auto turns = std::make_shared<Turns>();
    turns->answers = std::move(answers);
    return [turns](const std::string& request) {
        Handler answer;
        {
            // The lock covers only the choice, so the answer itself runs without it.
            const std::lock_guard lock(turns->mutex);
            answer = turns->answers.at(std::min(turns->next, turns->answers.size() - 1));
            ++turns->next;
        }
        return answer(request);
    };
}

} // namespace test_support
