/*
 * Splits a signature file into its line of validity and the signature bytes after it, and puts
 * together the bytes that the signature covers. The time is checked for shape first, then for its
 * values, and only then turned into seconds. No signature is verified here and validUntil is not
 * held against a clock; both are left to the caller.
 */
#include "lookup/document_signature.h"

#include "platform/text_rules.h"

#include <chrono>

namespace {

constexpr std::string_view kLinePrefix = "valid until ";
// A pattern: "0" stands for any digit, every other character for itself.
constexpr std::string_view kTimeShape = "0000-00-00T00:00:00Z";

// The number of the digits at text[offset, offset + length); the shape is checked already.
unsigned Digits(std::string_view text, std::size_t offset, std::size_t length) {
    // Dereferenced without a test, so HasShape must have accepted the text before.
    return *text::ParseDigits<unsigned>(text.substr(offset, length));
}

bool HasShape(std::string_view text) {
    if (text.size() != kTimeShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kTimeShape[i] == '0' ? !digit : text[i] != kTimeShape[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
    if (!HasShape(text)) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{year(static_cast<int>(Digits(text, 0, 4))), month(Digits(text, 5, 2)),
                              day(Digits(text, 8, 2))};
    const unsigned hours = Digits(text, 11, 2);
    const unsigned minutes = Digits(text, 14, 2);
    const unsigned seconds = Digits(text, 17, 2);
    constexpr unsigned kHoursADay = 24;
    constexpr unsigned kSixty = 60;
    // The shape lets through numbers that are no time. This turns down 2027-02-29, the hour 24 and
    // a leap second written as 60, before sys_days is given the date.
    if (!date.ok() || hours >= kHoursADay || minutes >= kSixty || seconds >= kSixty) {
        return std::nullopt;
    }
    const auto time = sys_days(date) + std::chrono::hours(hours) + std::chrono::minutes(minutes) +
                      std::chrono::seconds(seconds);
    // 1970-01-02T00:00:01Z gives 86401; times before 1970 come out negative.
    return duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::optional<DocumentSignature> ParseDocumentSignature(std::string_view file) {
    // 12 characters of prefix, 20 of time and the line feed make 33, so the signature begins at
    // offset 33.
    const std::size_t lineLength = kLinePrefix.size() + kTimeShape.size() + 1;
    // The size is tested first, as the last test reads a fixed position.
    if (file.size() < lineLength || !file.starts_with(kLinePrefix) ||
        file[lineLength - 1] != '\n') {
        return std::nullopt;
    }
    const std::string_view timeText = file.substr(kLinePrefix.size(), kTimeShape.size());
    const std::optional<std::int64_t> validUntil = ParseUtcTime(timeText);
    if (!validUntil) {
        return std::nullopt;
    }
    return DocumentSignature{.validUntilText = std::string(timeText),
                             .validUntil = *validUntil,
                             .signedLine = std::string(file.substr(0, lineLength)),
                             .der = std::string(file.substr(lineLength))};
}

std::string SignedDocumentBytes(const DocumentSignature& signature, std::string_view document) {
    // Starts from the line as it was read, not one rebuilt from validUntil, so the bytes are
    // exactly those of the file.
    std::string bytes = signature.signedLine;
    bytes += document;
    return bytes;
}
