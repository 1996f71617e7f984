#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a part of a package kept between runs was fetched from: written beside the part file, read
// by the next run that wants the package, so that it asks only for the rest.
struct PartRecord {
    std::string url;
    std::string validator;    // as If-Range names it
    std::uint64_t total = 0;  // the whole package's length
    std::uint64_t kept = 0;   // the part file's length
    std::int64_t started = 0; // when the part's first byte came, in seconds since 1970 (UTC)

    bool operator==(const PartRecord&) const = default;
};

// A part older than this is not resumed: a server may well have another package by that name.
inline constexpr std::chrono::hours kKeptPartLifetime{24 * 7};

// The record as the lines of a text file: a first line that names it, then "URL=", "Validator=",
// "Total=", "Kept=" and "Started=" with their values.
[[nodiscard]] std::vector<std::string> PartRecordLines(const PartRecord& record);

// The record in the text of such a file (lines ending in CR LF or LF); nothing when text is not a
// whole record.
[[nodiscard]] std::optional<PartRecord> ParsePartRecord(std::string_view text);

// Why the part that record describes cannot be resumed from url, given the part file's length and
// the time now (seconds since 1970): another address, a validator If-Range may not name
// (IsIfRangeValidator), another length, a start in the future or more than kKeptPartLifetime ago;
// the empty text when it can.
[[nodiscard]] std::string PartRecordMismatch(const PartRecord& record, const std::string& url,
                                             std::uint64_t partSize, std::int64_t now);
