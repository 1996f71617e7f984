#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The signature that the publisher's tool publishes beside a revision document, at the document's
// address followed by ".sig": one line "valid until YYYY-MM-DDTHH:MM:SSZ" (a time in UTC) ended by
// a line feed, then the signature as "openssl dgst -sha256 -sign" writes it, over that line with
// its line feed followed by the document's bytes. The line has one length, so no bytes can pass
// from the document to the line or back without breaking the signature.
struct DocumentSignature {
    std::string validUntilText;  // as the line gives it, "2027-01-03T02:00:00Z"
    std::int64_t validUntil = 0; // the same in seconds since 1970 (UTC)
    std::string signedLine;      // the whole first line with its line feed
    std::string der;             // the signature's bytes

    bool operator==(const DocumentSignature&) const = default;
};

// The time of text "YYYY-MM-DDTHH:MM:SSZ" in seconds since 1970: digits only where digits stand, a
// date of the calendar, hours below 24, minutes and seconds below 60; nothing otherwise.
[[nodiscard]] std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// The signature file's bytes read; nothing when they do not begin with the line.
[[nodiscard]] std::optional<DocumentSignature> ParseDocumentSignature(std::string_view file);

// What the signature of a document signs: its line, then the document.
[[nodiscard]] std::string SignedDocumentBytes(const DocumentSignature& signature,
                                              std::string_view document);
