#pragma once

#include <string>

// What makes the file at path something other than one whole zip archive (ZipArchiveDefect), or
// the empty text when it is one. A file that cannot be read fails with SystemError.
[[nodiscard]] std::string ZipFileDefect(const std::string& path);

// The check of a downloaded package before it is kept: DamagedPackageError, saying what is wrong,
// unless the file at path is one whole zip archive.
void RequireDownloadedZipArchive(const std::string& path);
