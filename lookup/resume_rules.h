#pragma once

#include "lookup/http_response_reader.h"
#include "lookup/network_error.h"
#include "lookup/transfer_progress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// When a package transfer breaks, how the download goes on: the rules, apart from the connections
// and files they are applied to.

// The bytes of a package kept so far, and what tells whether the server still has the same package.
struct ResumePoint {
    std::uint64_t kept = 0;
    // What a later request names in If-Range: the first answer's strong ETag, else its
    // Last-Modified; empty when it had neither.
    std::string validator;
    std::optional<std::uint64_t> total; // the whole package's length, when the answer gave it

    bool operator==(const ResumePoint&) const = default;
};

// Whether validator may be named in If-Range: a strong ETag or an HTTP date ("Tue, 04 Jun 2024
// 03:00:00 GMT"), of printable bytes only.
[[nodiscard]] bool IsIfRangeValidator(std::string_view validator);

// The validator of an answer as If-Range takes it. A weak ETag ("W/...") cannot be named there, and
// a date may not stand in for an ETag: both give the empty text.
[[nodiscard]] std::string ValidatorOf(const HttpResponseHead& head);

// Whether the server can be asked for the rest: bytes kept, a validator, and a known total that is
// larger.
[[nodiscard]] bool CanResume(const ResumePoint& point);

// A Content-Range value "bytes first-last/total"; total is empty for "*".
struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::optional<std::uint64_t> total;

    bool operator==(const ContentRange&) const = default;
};

[[nodiscard]] std::optional<ContentRange> ParseContentRange(std::string_view value);

enum class ResumedAnswer {
    Continue,  // the body is the rest of the package: it goes after the bytes kept
    StartOver, // the body is the whole package: the bytes kept are dropped
};

// The answer to a request for the bytes from point.kept on, named by point.validator. A 206 whose
// Content-Range begins at the byte asked for and runs to the end of the same total continues; a
// 200 starts over. A 412 or 416 (the package has changed), or a 206 that does not fit, throws
// ResumeRefusedError; any other answer throws HttpStatusError as a plain request would.
[[nodiscard]] ResumedAnswer JudgeResumedAnswer(const HttpResponseHead& head,
                                               const ResumePoint& point);

// Whether error is a transfer that broke, and how; nothing for every other failure (a status, an
// answer that is not HTTP, a damaged package, a refused certificate...).
[[nodiscard]] std::optional<Interruption> InterruptionOf(const EIdException& error);

// What follows an attempt that broke after added bytes of the body, when retriesDone retries have
// been made and waits lists the wait before each retry there may be.
struct RetryPlan {
    bool retry = false;  // false: the download fails with the attempt's error
    bool resume = false; // ask for the rest of point; else ask for the whole package again
    std::chrono::milliseconds wait{0};

    bool operator==(const RetryPlan&) const = default;
};

[[nodiscard]] RetryPlan PlanAfterBreak(const ResumePoint& point, std::uint64_t added,
                                       std::size_t retriesDone,
                                       std::span<const std::chrono::milliseconds> waits);
