#pragma once

#include <string>

// The directory of a Windows file name: everything before its last backslash or colon. The
// backslash stays where it is the root of a drive or follows another backslash ("D:\x" gives
// "D:\"); a bare file name gives the empty text.
[[nodiscard]] std::string DirectoryPart(const std::string& fileName);
