#pragma once

#include <string>
#include <vector>

namespace platform {

// The programs that hold one of the files at paths so that it cannot be replaced now, by the names
// the system's Restart Manager gives them, as installers ask it. Where it is not there or names
// none (Wine's names none), a file that cannot be opened for this program alone counts as held by
// a program of its file name. Empty when every file is free, or missing.
[[nodiscard]] std::vector<std::string> ProgramsUsingFiles(const std::vector<std::string>& paths);

} // namespace platform
