/*
 * Finds a switch among the arguments by cutting off the leading mark and comparing the whole rest
 * with the name.
 */
#include "app/command_line.h"

#include "platform/text_rules.h"

#include <algorithm>

namespace {

bool IsSwitch(std::string_view argument, std::string_view name) {
    // The size test comes first because front() must not be called on an empty argument.
    return argument.size() > 1 && (argument.front() == '-' || argument.front() == '/') &&
           text::EqualIgnoringCase(argument.substr(1), name);
}

} // namespace

bool HasSwitch(const CommandLineArguments& arguments, std::string_view name) {
    return std::ranges::any_of(
        arguments, [name](const std::string& argument) { return IsSwitch(argument, name); });
}
