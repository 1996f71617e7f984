#include "lookup/base64.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a base64 digit, or nothing for any other character.
std::optional<std::uint8_t> Base64Digit(char c) {
    const std::size_t value = kDigits.find(c);
    if (value == std::string_view::npos) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

bool IsLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            group <<= 8U;
            if (i < count) {
                group |= static_cast<std::uint8_t>(bytes[at + i]);
            }
        }
        for (std::size_t i = 0; i < 4; ++i) {
            const auto digit = (group >> (18U - 6U * i)) & 0x3fU;
            text.push_back(i <= count ? kDigits[digit] : '=');
        }
    }
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t digits = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (IsLineSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::optional<std::uint8_t> digit = Base64Digit(c);
        if (!digit || padding > 0) {
            return std::nullopt;
        }
        ++digits;
        bits = (bits << 6U) | *digit;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> static_cast<unsigned>(bitCount)) & 0xffU));
        }
    }
    const bool whole = padding <= 2 && (digits + padding) % 4 == 0;
    if (!whole || (bits & ((1U << static_cast<unsigned>(bitCount)) - 1U)) != 0) {
        return std::nullopt;
    }
    return bytes;
}
