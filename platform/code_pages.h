#pragma once

#include <string>
#include <string_view>

namespace platform {

// The legacy code pages of the system: those it gives programs that do not declare UTF-8 as theirs.
enum class LegacyCodePage {
    Oem,  // of console programs and of names made on DOS-like systems
    Ansi, // of the A functions of Windows programs
};

// text, in the system's legacy code page, in UTF-8. Where the system has no such code page the
// text stays as it is.
[[nodiscard]] std::string LegacyToUtf8(std::string_view text, LegacyCodePage codePage);

// The UTF-8 name in the one case in which the system's file systems compare names, so that two
// names of the same key name one file.
[[nodiscard]] std::string FileNameCaseKey(std::string_view name);

// Whether the A functions take this program's texts as UTF-8: the manifest asks for it, and
// Windows grants it from Windows 10 version 1903 on.
[[nodiscard]] bool ProgramCodePageIsUtf8();

} // namespace platform
