#pragma once

#include <charconv>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text rules that every part of the program shares.
namespace text {

// Reads a whole number: leading blanks (code 32 only), an optional sign, then decimal digits in the
// signed 32-bit range, or "$", "x", "X", "0x", "0X" and hexadecimal digits of any 32-bit pattern.
// Nothing may follow the digits. Throws ConversionError "'<text>' is not a valid integer value",
// with text's control characters escaped (EscapeControlCharacters).
std::int32_t ToInteger(std::string_view text);

// Like ToInteger, but gives nothing where ToInteger throws.
std::optional<std::int32_t> TryToInteger(std::string_view text);

// text with each control character (codes below 32, and 127) written out as C writes it: "\r",
// "\n", "\t", else "\x1b" and the like; every other byte as it stands. Texts that a server sent
// go through it before they reach the run log or the screen, where a bare carriage return or line
// feed could pass for a line of the program's own.
std::string EscapeControlCharacters(std::string_view text);

// Removes every character whose code is 32 or less from both ends.
std::string Trim(std::string_view text);

// Case-sensitive comparison of the first characters of text with word.
bool StartsWith(std::string_view text, std::string_view word);

// Comparisons in which the letters A to Z equal a to z; every other byte only itself.
bool EqualIgnoringCase(std::string_view left, std::string_view right);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The value of digits when they are nothing but digits of base (no sign, blank or prefix; letters
// of either case above 9) and the value fits in Number; nothing otherwise.
template <std::unsigned_integral Number>
std::optional<Number> ParseDigits(std::string_view digits, int base = 10) {
    Number value{};
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (digits.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Decimal, with "-" for negative values and no leading zeros.
std::string FromInteger(std::int64_t value);

// "True" or "False".
std::string FromBoolean(bool value);

// Whole seconds as "60 s", any other time as "250 ms".
std::string FromDuration(std::chrono::milliseconds duration);

} // namespace text
