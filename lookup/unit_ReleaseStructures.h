#pragma once

#include <string>

// What kind of game release is installed, as read from the FileVersion text of trolvik.exe.
struct TLocalRelease {
    // "branch nightly", "nightly", "stable", "community pack", or empty for a development build
    // without a revision.
    std::string ReleaseKind;
    // The revision digits of a nightly, the dotted number of a stable release, or the whole text
    // of a community pack.
    std::string ReleaseVersion;
    // The branch of a branch nightly, or the whole text of a community pack.
    std::string ReleaseName;
    std::string ReleasePlatform;
    // Kept for the record's layout; nothing fills or reads it.
    std::string Reserved;
};
