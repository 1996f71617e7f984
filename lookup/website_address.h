#pragma once

#include <string>
#include <string_view>

// Whether text is a web address that may be handed to the shell: it starts with "http://" or
// "https://" (scheme in any letter case), names something after that, and holds no spaces, control
// characters or double quotes, any of which could make the shell do something else with it.
[[nodiscard]] bool IsOpenableWebAddress(std::string_view text);

// The address the About window opens: the Website document's body when it is an openable web
// address, else defaultAddress.
[[nodiscard]] std::string WebsiteAddress(const std::string& body, std::string_view defaultAddress);
