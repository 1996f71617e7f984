#include "lookup/part_record.h"

#include "lookup/resume_rules.h"
#include "platform/text_rules.h"

#include <array>
#include <limits>
#include <type_traits>
#include <variant>

namespace {

constexpr std::string_view kFirstLine = "Trolvik Auto Update: part of a download";

// One line of the record: its name in the file and the field it holds.
struct RecordLine {
    std::string_view name;
    std::variant<std::string PartRecord::*, std::uint64_t PartRecord::*, std::int64_t PartRecord::*>
        field;
};

// Renaming, adding or reordering an entry makes records written earlier unreadable, and the parts
// they describe are then not resumed.
constexpr std::array<RecordLine, 5> kRecordLines{{
    {"URL", &PartRecord::url},
    {"Validator", &PartRecord::validator},
    {"Total", &PartRecord::total},
    {"Kept", &PartRecord::kept},
    {"Started", &PartRecord::started},
}};

std::string ValueText(const PartRecord& record, const RecordLine& line) {
    return std::visit(
        [&record](auto field) -> std::string {
            const auto& value = record.*field;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                return value;
            } else {
                return std::to_string(value);
            }
        },
        line.field);
}

// Stores text in the line's field of record; false when it is no value of that field.
bool StoreValue(PartRecord& record, const RecordLine& line, std::string_view text) {
    return std::visit(
        [&record, text](auto field) {
            auto& value = record.*field;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                value = std::string(text);
                return true;
            } else {
                const std::optional<std::uint64_t> number = text::ParseDigits<std::uint64_t>(text);
                // The limit matters for the signed field: 9223372036854775808 fits std::uint64_t
                // but not std::int64_t, and is refused before the cast could turn it negative.
                if (!number ||
                    *number > static_cast<std::uint64_t>(std::numeric_limits<Value>::max())) {
                    return false;
                }
                value = static_cast<Value>(*number);
                return true;
            }
        },
        line.field);
}

// The next line of text, without its line break; text loses it.
std::string_view TakeLine(std::string_view& text) {
    const auto feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // Without a line feed the rest of the text is the last line. Here npos + 1 would wrap to 0 and
    // remove nothing, so that case takes the full size.
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

} // namespace

std::vector<std::string> PartRecordLines(const PartRecord& record) {
    std::vector<std::string> lines{std::string(kFirstLine)};
    for (const RecordLine& line : kRecordLines) {
        lines.push_back(std::string(line.name) + "=" + ValueText(record, line));
    }
    return lines;
}

std::optional<PartRecord> ParsePartRecord(std::string_view text) {
    if (TakeLine(text) != kFirstLine) {
        return std::nullopt;
    }
    PartRecord record;
    for (const RecordLine& line : kRecordLines) {
        const std::string_view read = TakeLine(text);
        // Only the first equals sign divides the line, so a value may contain more of them:
        // "URL=a?b=c" gives the value "a?b=c".
        const auto equals = read.find('=');
        if (equals == std::string_view::npos || read.substr(0, equals) != line.name ||
            !StoreValue(record, line, read.substr(equals + 1))) {
            return std::nullopt;
        }
    }
    // The last line's break is already taken, so whatever is left, even a blank line, is more than
    // a record holds.
    if (!text.empty()) {
        return std::nullopt;
    }
    return record;
}

std::string PartRecordMismatch(const PartRecord& record, const std::string& url,
                               std::uint64_t partSize, std::int64_t now) {
    if (record.url != url) {
        return "it was fetched from another address";
    }
    if (record.validator.empty()) {
        return "the server gave nothing to recognise the package by";
    }
    // The record is a file anyone may edit, and its validator goes into a header line.
    if (!IsIfRangeValidator(record.validator)) {
        return "its validator is neither a strong ETag nor an HTTP date";
    }
    if (partSize != record.kept || partSize == 0 || partSize >= record.total) {
        return "the part file does not have the length recorded";
    }
    const auto lifetime = std::chrono::duration_cast<std::chrono::seconds>(kKeptPartLifetime);
    if (record.started > now) {
        return "its start time lies in the future";
    }
    if (now - record.started > lifetime.count()) {
        return "it is older than 7 days";
    }
    return {};
}
