#pragma once

#include <string>
#include <string_view>

// After an unpacking whose result did not match the package, the folder may have been at fault (a
// file that another program held, an answer of the user), and the package stays for the next run.
// A record beside it says so; when the same package fails that check again, the package is at
// fault, and a corrected one has to be fetched.

// The ending of the records' names in a cache directory.
inline constexpr std::string_view kFailedCheckEnding = ".zip.failed-check.txt";

// Whether the check after unpacking failed before for the package at zipPath as it is now;
// records this failure when it did not.
[[nodiscard]] bool CheckFailedBefore(const std::string& zipPath);

// Removes the record of the package at zipPath: it unpacked whole, or it is gone.
void ForgetFailedCheck(const std::string& zipPath) noexcept;
