#pragma once

#include <string>
#include <string_view>

namespace platform {

// The argument between double quotes, escaped so that a child reads it back unchanged, whether it
// splits its command line with the C runtime or with CommandLineToArgvW: a double quote becomes
// \", and backslashes are doubled where they come before a double quote, the closing one
// included. Backslashes elsewhere stay single, so an ordinary path looks as it is.
[[nodiscard]] std::string QuoteArgument(std::string_view argument);

} // namespace platform
