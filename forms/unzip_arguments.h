#pragma once

#include <string>

// What the unzip tool is started with: in the package's own folder, with the package's file name
// and the target folder relative to that folder. The arguments then stay in ASCII whatever letters
// the folders' names hold, and a build of the tool that reads its command line in a legacy code
// page, where those letters have no place, still gets them whole.
struct UnzipArguments {
    std::string workingDirectory; // empty: the program's own
    std::string zipFile;
    std::string targetDir;

    bool operator==(const UnzipArguments&) const = default;
};

// The arguments for unpacking zipFile into targetDir, both full paths. A target on another drive,
// or one that the relative form cannot give in ASCII, stays a full path; a zipFile that is no full
// path with a drive, or whose name is not in ASCII, leaves everything as given.
[[nodiscard]] UnzipArguments ShortUnzipArguments(const std::string& zipFile,
                                                 const std::string& targetDir);
