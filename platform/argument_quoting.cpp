#include "platform/argument_quoting.h"

namespace platform {

std::string QuoteArgument(std::string_view argument) {
    std::string quoted = "\"";
    std::size_t pendingBackslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++pendingBackslashes;
            continue;
        }
        // Backslashes count as escapes only when a double quote follows them.
        const std::size_t written = c == '"' ? 2 * pendingBackslashes + 1 : pendingBackslashes;
        quoted.append(written, '\\');
        pendingBackslashes = 0;
        quoted += c;
    }
    quoted.append(2 * pendingBackslashes, '\\');
    quoted += '"';
    return quoted;
}

} // namespace platform
