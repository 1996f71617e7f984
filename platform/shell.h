#pragma once

#include <string>

namespace platform {

enum class ShellOpenResult { Opened, Failed };

// Opens file with the desktop's handler for the verb "open" in a normal window, without waiting for
// it: a program is started, a web address goes to the browser. workingDirectory may be empty, which
// leaves the choice to the shell.
[[nodiscard]] ShellOpenResult ShellOpen(const std::string& file,
                                        const std::string& workingDirectory = {});

// Starts the program file at programPath in workingDirectory as the shell's "open" does, without
// waiting for it, but directly: the shell's start loads COM and the shell first, which makes the
// player wait. Where the system will not start the program directly (one that must run elevated
// asks for it through the shell), the shell starts it.
[[nodiscard]] ShellOpenResult StartProgram(const std::string& programPath,
                                           const std::string& workingDirectory);

} // namespace platform
