#include "lookup/resume_rules.h"

#include "lookup/header_values.h"
#include "lookup/http_status.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

using http_status::kOk;
using http_status::kPartialContent;
using http_status::kPreconditionFailed;
using http_status::kRangeNotSatisfiable;

std::optional<std::uint64_t> ParseNumber(std::string_view digits) {
    return text::ParseDigits<std::uint64_t>(digits);
}

std::string Describe(const ResumePoint& point) {
    std::string text = "byte " + std::to_string(point.kept);
    if (point.total) {
        text += " of " + std::to_string(*point.total);
    }
    return text;
}

void RequireFittingRange(const HttpResponseHead& head, const ResumePoint& point) {
    const std::optional<std::string_view> value = OnlyValue(head, "Content-Range");
    const std::optional<ContentRange> range =
        value ? ParseContentRange(*value) : std::optional<ContentRange>();
    const bool fits = range && range->first == point.kept && range->total &&
                      range->total == point.total && range->last + 1 == *range->total;
    if (!fits) {
        throw ResumeRefusedError("The server's answer does not continue the download at " +
                                 Describe(point) + ": Content-Range \"" +
                                 text::EscapeControlCharacters(value.value_or("")) + "\"");
    }
    const std::string validator = ValidatorOf(head);
    if (!validator.empty() && validator != point.validator) {
        throw ResumeRefusedError("The server sent a part of another package: " + validator +
                                 " instead of " + point.validator);
    }
}

bool IsStrongEtag(std::string_view etag) {
    // The length test keeps a lone quote from serving as both ends. W/"abc" fails on its first
    // character: a weak tag does not promise identical bytes, which joining two parts needs.
    return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"' &&
           etag.substr(1, etag.size() - 2).find_first_of("\" \t") == std::string_view::npos;
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one form of a date that HTTP servers send today: "#"
// stands for a digit, "w" and "m" for the names of a weekday and of a month.
bool IsHttpDate(std::string_view date) {
    constexpr std::string_view kShape = "w, ## m #### ##:##:## GMT";
    constexpr std::array<std::string_view, 7> kDays{"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun"};
    constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    using Names = std::span<const std::string_view>;
    const auto takeName = [&date](Names names) {
        const bool named = std::ranges::any_of(
            names, [&date](std::string_view name) { return date.starts_with(name); });
        date.remove_prefix(named ? 3 : 0);
        return named;
    };
    for (const char expected : kShape) {
        if (expected == 'w' || expected == 'm') {
            if (!takeName(expected == 'w' ? Names(kDays) : Names(kMonths))) {
                return false;
            }
            continue;
        }
        const bool fits =
            !date.empty() && (expected == '#' ? date.front() >= '0' && date.front() <= '9'
                                              : date.front() == expected);
        if (!fits) {
            return false;
        }
        date.remove_prefix(1);
    }
    return date.empty();
}

} // namespace

bool IsIfRangeValidator(std::string_view validator) {
    // A strong ETag may hold any printable byte but the quote; either way nothing that could end
    // the header line early or reach the run log as a control character.
    const bool printable = std::ranges::none_of(validator, [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code < 32 || code == 127;
    });
    return printable && (IsStrongEtag(validator) || IsHttpDate(validator));
}

std::string ValidatorOf(const HttpResponseHead& head) {
    std::optional<std::string_view> validator;
    if (head.Has("ETag")) {
        validator = OnlyValue(head, "ETag");
        if (validator && !IsStrongEtag(*validator)) {
            validator.reset();
        }
    } else {
        validator = OnlyValue(head, "Last-Modified");
    }
    return validator && IsIfRangeValidator(*validator) ? std::string(*validator) : std::string();
}

bool CanResume(const ResumePoint& point) {
    return point.kept > 0 && !point.validator.empty() && point.total && point.kept < *point.total;
}

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    constexpr std::string_view kUnit = "bytes ";
    if (!text::StartsWithIgnoringCase(value, kUnit)) {
        return std::nullopt;
    }
    value.remove_prefix(kUnit.size());
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> first = ParseNumber(value.substr(0, dash));
    const std::optional<std::uint64_t> last = ParseNumber(value.substr(dash + 1, slash - dash - 1));
    const std::string_view totalText = value.substr(slash + 1);
    const std::optional<std::uint64_t> total = ParseNumber(totalText);
    // The last byte is included and counting starts at 0, so last must be below the total: "bytes
    // 0-99/100" passes, "bytes 0-100/100" does not. This also keeps last + 1 from overflowing in
    // RequireFittingRange.
    if (!first || !last || *last < *first || (totalText != "*" && (!total || *last >= *total))) {
        return std::nullopt;
    }
    return ContentRange{*first, *last, total};
}

ResumedAnswer JudgeResumedAnswer(const HttpResponseHead& head, const ResumePoint& point) {
    if (head.statusCode == kPreconditionFailed || head.statusCode == kRangeNotSatisfiable) {
        throw ResumeRefusedError(
            "The package on the server has changed since the download began (" +
            text::EscapeControlCharacters(head.statusLine) + ")");
    }
    if ((head.statusCode != kOk && head.statusCode != kPartialContent) || head.Has("Location")) {
        throw HttpStatusError(head.statusLine, head.statusCode);
    }
    if (head.statusCode == kOk) {
        return ResumedAnswer::StartOver;
    }
    RequireFittingRange(head, point);
    return ResumedAnswer::Continue;
}

std::optional<Interruption> InterruptionOf(const EIdException& error) {
    if (dynamic_cast<const NetworkTimeoutError*>(&error) != nullptr) {
        return Interruption::Stalled;
    }
    if (dynamic_cast<const ConnectionError*>(&error) != nullptr) {
        return Interruption::ConnectionLost;
    }
    return std::nullopt;
}

RetryPlan PlanAfterBreak(const ResumePoint& point, std::uint64_t added, std::size_t retriesDone,
                         std::span<const std::chrono::milliseconds> waits) {
    // A try that added no byte ends the retries even if waits are left. The length of waits is the
    // other limit: with two entries, retriesDone 0 and 1 each pick one, and 2 gives up.
    if (added == 0 || retriesDone >= waits.size()) {
        return {};
    }
    return {.retry = true, .resume = CanResume(point), .wait = waits[retriesDone]};
}
