#pragma once

#include <string>

namespace platform {

enum class ShellOpenResult { Opened, Failed };

// Opens file with the desktop's handler for the verb "open" in a normal window, without waiting for
// it: a program is started, a web address goes to the browser. workingDirectory may be empty, which
// leaves the choice to the shell.
[[nodiscard]] ShellOpenResult ShellOpen(const std::string& file,
                                        const std::string& workingDirectory = {});

} // namespace platform
