#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The unzip tool's word that it has unpacked a package is not taken: a build that cannot read the
// paths it is given has been seen to report success without writing a file. The package's own
// list of entries decides.

// The unpacking ended without every file of the package in place.
class EUnpackingIncomplete : public Exception {
public:
    using Exception::Exception;
};

// One entry of a package as the unzip tool writes it below the directory it unpacks into.
struct UnpackedEntry {
    std::string relativePath; // parts separated by backslashes, no backslash at the end
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
    bool isDirectory = false;
};

// The entries of the package at zipPath, named as the unzip tool names them on this system: in
// UTF-8 when marked so or given in UTF-8 beside the name, otherwise in the legacy code page the
// tool reads them in. Every path lies inside the folder the package is unpacked into: a package
// with a name the tool would not write as it stands fails with UnsafeZipEntry, one that is not a
// whole zip archive with NotWholeZipArchive.
[[nodiscard]] std::vector<UnpackedEntry> PackageEntries(const std::string& zipPath);

// The relative paths of the files among the entries that are in targetDir now.
[[nodiscard]] std::set<std::string> FilesPresent(const std::vector<UnpackedEntry>& entries,
                                                 const std::string& targetDir);

// The entries that do not lie in targetDir as RequireUnpackedWhole wants them, in their order.
// looked, when given, is called after each entry has been looked at, and may throw to stop.
[[nodiscard]] std::vector<UnpackedEntry>
EntriesNotInPlace(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                  const std::set<std::string>& keptByChoice = {},
                  const std::function<void(const UnpackedEntry&)>& looked = {});

// Throws EUnpackingIncomplete, "Unzip reported success, but 2 of 1500 files are missing or differ,
// first: data\part0007.bin", unless every entry lies in targetDir: a directory as a directory, a
// file as a file of the entry's size and CRC-32. A file among keptByChoice needs only be there: a
// user asked before each file is replaced may keep their own.
void RequireUnpackedWhole(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                          const std::set<std::string>& keptByChoice = {});

// The paths in targetDir of the programs and libraries among the entries that are there now: the
// files that a running game holds, and that cannot be replaced while it runs.
[[nodiscard]] std::vector<std::string> ExecutablesPresent(const std::vector<UnpackedEntry>& entries,
                                                          const std::string& targetDir);
