#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the updater's web space says about the newest updater version.
struct SelfUpdateInfo {
    std::string name;
    std::int32_t number = -1;
    std::string url;
};

// Splits "name|number|url|...": name and url are trimmed, the number field is converted as it is
// (text::ToInteger, so a blank or line break after the digits fails). Without a second "|" the
// number text is empty and the conversion fails; without a third the url is empty.
SelfUpdateInfo SplitSelfUpdateDocument(std::string_view body);
