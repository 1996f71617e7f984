#pragma once

#include "lookup/zip_archive_check.h"

#include <string>
#include <vector>

// What makes the file at path something other than one whole zip archive (ZipArchiveDefect), or
// the empty text when it is one. A file that cannot be read fails with SystemError.
[[nodiscard]] std::string ZipFileDefect(const std::string& path);

// The check of a downloaded package before it is kept: DamagedPackageError, saying what is wrong,
// unless the file at path is one whole zip archive.
void RequireDownloadedZipArchive(const std::string& path);

// The entries of the package at path (ZipDirectoryEntries): an Exception when it is not one whole
// zip archive, SystemError when it cannot be read.
[[nodiscard]] std::vector<ZipDirectoryEntry> ZipFileEntries(const std::string& path);
