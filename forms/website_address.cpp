#include "forms/website_address.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <array>

namespace {

bool IsUnsafeCharacter(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    const auto code = static_cast<unsigned char>(c);
    return code <= 32 || code == 127 || c == '"';
}

} // namespace

bool IsOpenableWebAddress(std::string_view text) {
    constexpr std::array<std::string_view, 2> schemes{"http://", "https://"};
    const auto scheme = std::find_if(schemes.begin(), schemes.end(), [text](std::string_view s) {
        return text::StartsWithIgnoringCase(text, s);
    });
    return scheme != schemes.end() && text.size() > scheme->size() &&
           std::none_of(text.begin(), text.end(), IsUnsafeCharacter);
}

std::string WebsiteAddress(const std::string& body, std::string_view defaultAddress) {
    return IsOpenableWebAddress(body) ? body : std::string(defaultAddress);
}
