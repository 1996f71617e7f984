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

// The entries of the package at path, each named in UTF-8 as the unzip tool writes it on this
// system (the encoding says how the archive gives the name): NotWholeZipArchive when it is not
// one whole zip archive, UnsafeZipEntry when a name breaks a rule, SystemError when it cannot be
// read.
[[nodiscard]] std::vector<ZipDirectoryEntry> ZipFileEntries(const std::string& path);
