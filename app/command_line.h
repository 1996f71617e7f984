#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments after the program name, as the C runtime splits the command line.
using CommandLineArguments = std::vector<std::string>;

// Whether an argument is "-" or "/" followed by exactly name, letters compared without regard to
// case. A bare name, "--name" or a longer word give false.
[[nodiscard]] bool HasSwitch(const CommandLineArguments& arguments, std::string_view name);
