#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text rules that every part of the program shares.
namespace text {

// Reads a whole number: leading blanks (code 32 only), an optional sign, then decimal digits in the
// signed 32-bit range, or "$", "x", "X", "0x", "0X" and hexadecimal digits of any 32-bit pattern.
// Nothing may follow the digits. Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t ToInteger(std::string_view text);

// Like ToInteger, but gives nothing where ToInteger throws.
std::optional<std::int32_t> TryToInteger(std::string_view text);

// Removes every character whose code is 32 or less from both ends.
std::string Trim(std::string_view text);

// Case-sensitive comparison of the first characters of text with word.
bool StartsWith(std::string_view text, std::string_view word);

// Decimal, with "-" for negative values and no leading zeros.
std::string FromInteger(std::int64_t value);

// "True" or "False".
std::string FromBoolean(bool value);

} // namespace text
