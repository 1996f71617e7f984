#include "forms/website_address.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

bool IsUnsafeCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code <= 32 || code == 127 || c == '"';
}

} // namespace

bool IsOpenableWebAddress(std::string_view text) {
    constexpr std::array<std::string_view, 2> schemes{"http://", "https://"};
    const auto scheme = std::find_if(schemes.begin(), schemes.end(), [text](std::string_view s) {
        return StartsWithIgnoringCase(text, s);
    });
    return scheme != schemes.end() && text.size() > scheme->size() &&
           std::none_of(text.begin(), text.end(), IsUnsafeCharacter);
}

std::string WebsiteAddress(const std::string& body, std::string_view defaultAddress) {
    return IsOpenableWebAddress(body) ? body : std::string(defaultAddress);
}
