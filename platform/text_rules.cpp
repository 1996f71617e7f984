#include "platform/text_rules.h"

#include "platform/exception.h"

#include <algorithm>

namespace text {
namespace {

bool IsControlOrBlank(char c) {
    // Without the cast, a byte above 127, as in UTF-8 text, would be negative where char is signed
    // and would count as a blank.
    return static_cast<unsigned char>(c) <= 32;
}

char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(char left, char right) {
    return LowerCase(left) == LowerCase(right);
}

// "$FFFFFFFF" gives -1, and so does "-$1", because 0 - 1 wraps to 4294967295 in unsigned
// arithmetic.
std::optional<std::int32_t> ParseHexadecimal(std::string_view digits, bool negative) {
    const std::optional<std::uint32_t> value = ParseDigits<std::uint32_t>(digits, 16);
    if (!value) {
        return std::nullopt;
    }
    // The 32-bit pattern is a signed value; a sign before the prefix negates it.
    return static_cast<std::int32_t>(negative ? 0U - *value : *value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    const std::optional<std::uint32_t> value = ParseDigits<std::uint32_t>(digits);
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::uint32_t limit = negative ? 2147483648U : 2147483647U;
    if (!value || *value > limit) {
        return std::nullopt;
    }
    // Widened to 64 bits first, 2147483648 becomes exactly -2147483648, which fits the result.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(*value) : *value);
}

} // namespace

std::optional<std::int32_t> TryToInteger(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Tested before the decimal reading, which would stop at the x after the 0 and give nothing. A
    // second sign, or a blank after the sign, gives nothing too, since both parsers take digits
    // alone.
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        return ParseHexadecimal(rest.substr(2), negative);
    }
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        return ParseHexadecimal(rest.substr(1), negative);
    }
    return ParseDecimal(rest, negative);
}

std::int32_t ToInteger(std::string_view text) {
    if (const auto value = TryToInteger(text)) {
        return *value;
    }
    throw ConversionError("'" + EscapeControlCharacters(text) + "' is not a valid integer value");
}

std::string EscapeControlCharacters(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    constexpr unsigned char kDelete = 127;
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= ' ' && code != kDelete) {
            escaped += c;
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            escaped += "\\x";
            escaped += kHexDigits[code >> 4U];
            escaped += kHexDigits[code & 15U];
        }
    }
    return escaped;
}

std::string Trim(std::string_view text) {
    while (!text.empty() && IsControlOrBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsControlOrBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool StartsWith(std::string_view text, std::string_view word) {
    return text.starts_with(word);
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, SameIgnoringCase);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string FromInteger(std::int64_t value) {
    return std::to_string(value);
}

std::string FromBoolean(bool value) {
    return value ? "True" : "False";
}

std::string FromDuration(std::chrono::milliseconds duration) {
    // 2000 becomes "2 s" and zero "0 s", while 1500 stays "1500 ms", so no fraction is ever lost.
    return duration.count() % 1000 == 0 ? std::to_string(duration.count() / 1000) + " s"
                                        : std::to_string(duration.count()) + " ms";
}

} // namespace text
