/*
 * Takes a fetched text as a web address whole and unchanged, or falls back to the default.
 */
#include "lookup/website_address.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <array>

namespace {

bool IsUnsafeCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Codes up to 32 include tab, carriage return and line feed, so a body that ends in a line
    // break is refused, not trimmed.
    return code <= 32 || code == 127 || c == '"';
}

} // namespace

bool IsOpenableWebAddress(std::string_view text) {
    constexpr std::array<std::string_view, 2> schemes{"http://", "https://"};
    const bool namesSomethingAfterAScheme =
        std::ranges::any_of(schemes, [text](std::string_view scheme) {
            return text::StartsWithIgnoringCase(text, scheme) && text.size() > scheme.size();
        });
    return namesSomethingAfterAScheme && std::ranges::none_of(text, IsUnsafeCharacter);
}

std::string WebsiteAddress(const std::string& body, std::string_view defaultAddress) {
    return IsOpenableWebAddress(body) ? body : std::string(defaultAddress);
}
