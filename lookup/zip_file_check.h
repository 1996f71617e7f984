#pragma once

#include "lookup/zip_archive_check.h"
#include "platform/exception.h"

#include <string>
#include <vector>

// An entry of a package has a name that breaks a rule of lookup/zip_entry_names.h; the message
// names the entry and the rule.
class UnsafeZipEntry : public Exception {
public:
    using Exception::Exception;
};

// What makes the file at path something other than one whole zip archive (ZipArchiveDefect), or
// the empty text when it is one. A file that cannot be read fails with SystemError.
[[nodiscard]] std::string ZipFileDefect(const std::string& path);

// Why the package at path may not be unpacked: notWholeLead and the defect when it is not one
// whole zip archive, the UnsafeZipEntry message when a name breaks a rule; empty when it may. A
// file that cannot be read fails with SystemError.
[[nodiscard]] std::string ZipPackageDefect(const std::string& path,
                                           const std::string& notWholeLead);

// The check of a downloaded package before it is kept: DamagedPackageError, saying what is wrong,
// unless the file at path is one whole zip archive whose names break no rule.
void RequireDownloadedZipArchive(const std::string& path);

// The entries of the package at path, each named in UTF-8 as the unzip tool writes it on this
// system (the encoding says how the archive gives the name): NotWholeZipArchive when it is not
// one whole zip archive, UnsafeZipEntry when a name breaks a rule, SystemError when it cannot be
// read.
[[nodiscard]] std::vector<ZipDirectoryEntry> ZipFileEntries(const std::string& path);
