#include "lookup/header_values.h"

#include <vector>

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string_view> OnlyValue(const HttpResponseHead& head, std::string_view name) {
    const std::vector<std::string_view> values = head.ValuesOf(name);
    if (values.size() != 1) {
        return std::nullopt;
    }
    return values.front();
}
