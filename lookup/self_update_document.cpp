#include "lookup/self_update_document.h"

#include "platform/text_rules.h"

namespace {

// The text before the first "|" (empty when there is none); rest loses it and the "|".
std::string_view TakeField(std::string_view& rest) {
    const auto separator = rest.find('|');
    if (separator == std::string_view::npos) {
        return {};
    }
    const std::string_view field = rest.substr(0, separator);
    rest.remove_prefix(separator + 1);
    return field;
}

} // namespace

SelfUpdateInfo SplitSelfUpdateDocument(std::string_view body) {
    std::string_view rest = body;
    SelfUpdateInfo info;
    info.name = text::Trim(TakeField(rest));
    info.number = text::ToInteger(TakeField(rest));
    info.url = text::Trim(TakeField(rest));
    return info;
}
