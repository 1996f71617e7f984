#pragma once

#include "lookup/http_response_reader.h"

#include <optional>
#include <string_view>

// The text without the blanks (spaces and tabs) at either end, as header values are read.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

// The value of the only header of that name; nothing when it is missing or repeated.
[[nodiscard]] std::optional<std::string_view> OnlyValue(const HttpResponseHead& head,
                                                        std::string_view name);
