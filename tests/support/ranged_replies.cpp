/*
 * Builds scripted HTTP replies for a package download and the handlers that choose between them. A
 * request's Range and If-Range headers decide whether the whole package or its rest is sent, and a
 * finished reply can then be cut short to imitate a broken transfer. The handlers keep their own
 * copies of what they send, so they can outlive the arguments they were made from. Only the
 * handler that answers in turn changes state between requests, and it guards that state with a
 * mutex.
 */
#include "tests/support/ranged_replies.h"

#include "platform/text_rules.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace test_support {

namespace {

std::string HeadLines(const std::vector<std::string>& headers) {
    std::string lines;
    for (const std::string& header : headers) {
        lines += header + "\r\n";
    }
    return lines;
}

} // namespace

std::optional<std::string> RequestHeader(const std::string& request, std::string_view name) {
    // Starting at the first CR LF skips the request line, whose target could contain a colon.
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

// For "bytes=100-", 10 characters long, the digits are the 10 - 6 - 1 = 3 after the prefix, giving
// 100. A range with an end, such as "bytes=0-99", does not end in "-" and gives nothing.
std::optional<std::size_t> RangeStart(const std::string& request) {
    const std::optional<std::string> range = RequestHeader(request, "Range");
    constexpr std::string_view kPrefix = "bytes=";
    if (!range || !range->starts_with(kPrefix) || !range->ends_with("-")) {
        return std::nullopt;
    }
    return text::ParseDigits<std::size_t>(
        std::string_view(*range).substr(kPrefix.size(), range->size() - kPrefix.size() - 1));
}

Reply WholePackage(const std::string& package, const std::vector<std::string>& headers) {
    return Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(package.size()) +
                      "\r\n" + HeadLines(headers) + "\r\n" + package);
}

// Content-Range names the last byte inclusively: a 10-byte package from byte 4 gives "bytes
// 4-9/10" and a Content-Length of 6. The caller keeps from below the package size; beyond it,
// substr throws.
Reply RestOfPackage(const std::string& package, std::size_t from,
                    const std::vector<std::string>& headers) {
    const std::string rest = package.substr(from);
    return Reply::Raw("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                      std::to_string(from) + "-" + std::to_string(package.size() - 1) + "/" +
                      std::to_string(package.size()) + "\r\nContent-Length: " +
                      std::to_string(rest.size()) + "\r\n" + HeadLines(headers) + "\r\n" + rest);
}

// The head stays intact and still announces the full length, which is how the client can tell that
// the body is short. The steps are joined into one, so their pauses are dropped. A bodyBytes
// larger than the body cuts nothing.
Reply BrokenAfter(const Reply& reply, std::size_t bodyBytes, bool reset) {
    std::string bytes;
    for (const Reply::Step& step : reply.steps) {
        bytes += step.bytes;
    }
    const std::size_t bodyStart = bytes.find("\r\n\r\n");
    if (bodyStart == std::string::npos) {
        throw std::logic_error("the reply has no head to cut the body after");
    }
    Reply broken = Reply::Raw(bytes.substr(0, bodyStart + 4 + bodyBytes));
    if (reset) {
        // An empty step whose pause delays the reset, since a reset may discard data that the
        // client has not read yet.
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
    // A missing If-Range compares unequal to etag, so it leads to the whole package, as does a
    // start at or past the end.
    if (from && !etag.empty() && RequestHeader(request, "If-Range") == etag &&
        *from < package.size()) {
        return RestOfPackage(package, *from, headers);
    }
    return WholePackage(package, headers);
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

Handler WithRangesBrokenAfter(const std::string& package, const std::string& etag,
                              std::size_t bodyBytes) {
    return [package, etag, bodyBytes](const std::string& request) {
        return BrokenAfter(AnswerWithRanges(request, package, etag), bodyBytes);
    };
}

// The turn counter lives behind a shared_ptr because a Handler can be copied, and all copies must
// advance the same count. With two answers, requests use indexes 0, 1, 1 and so on. An empty list
// makes at() throw on the first request.
Handler InTurn(std::vector<Handler> answers) {
    struct Turns {
        std::mutex mutex;
        std::vector<Handler> answers;
        std::size_t next = 0;
    };
    auto turns = std::make_shared<Turns>();
    turns->answers = std::move(answers);
    return [turns](const std::string& request) {
        Handler answer;
        {
            const std::lock_guard lock(turns->mutex);
            // The answer is copied out under the lock and called after its release, so a slow or
            // nested handler does not hold up the count.
            answer = turns->answers.at(std::min(turns->next, turns->answers.size() - 1));
            ++turns->next;
        }
        return answer(request);
    };
}

} // namespace test_support
