#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Opens file with the desktop's handler for the verb "open" in a normal window, without waiting for
// it: a program is started, a web address goes to the browser. workingDirectory may be empty, which
// leaves the choice to the shell. Returns the shell's result: above 32 on success.
std::intptr_t ShellOpen(const std::string& file, const std::string& workingDirectory = {});

} // namespace platform
