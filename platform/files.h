#pragma once

#include <string>
#include <vector>

namespace platform {

// Whether path names something that exists and is not a directory.
[[nodiscard]] bool FileExists(const std::string& path);

// Whether path names an existing directory.
[[nodiscard]] bool DirectoryExists(const std::string& path);

// The working directory of the process as the system gives it: no trailing backslash except for
// the root of a drive.
[[nodiscard]] std::string CurrentDirectory();

// Replaces the file at path by the lines, each followed by CR LF, as 8-bit text without a
// byte-order mark. Throws SystemError naming the file and the system's reason.
void SaveLinesToFile(const std::vector<std::string>& lines, const std::string& path);

} // namespace platform
