#include "app/command_line.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](unsigned char a, unsigned char b) {
        return std::tolower(a) == std::tolower(b);
    });
}

bool IsSwitch(std::string_view argument, std::string_view name) {
    return argument.size() > 1 && (argument.front() == '-' || argument.front() == '/') &&
           EqualIgnoringCase(argument.substr(1), name);
}

} // namespace

bool HasSwitch(const CommandLineArguments& arguments, std::string_view name) {
    return std::ranges::any_of(
        arguments, [name](const std::string& argument) { return IsSwitch(argument, name); });
}
