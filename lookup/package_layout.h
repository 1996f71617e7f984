#pragma once

#include "lookup/zip_archive_check.h"
#include "lookup/zip_format.h"

#include <cstdint>
#include <optional>
#include <string>

// One entry of a package's central directory: what tells whether two packages hold the same packed
// bytes for it and where they lie.
using PackageEntry = ZipDirectoryEntry;

// Traditional or strong encryption: the packed bytes depend on a key and a random header, so the
// same name, checksum and sizes say nothing about them.
[[nodiscard]] bool IsEncrypted(const PackageEntry& entry);

// The sizes and checksum follow the packed data in a data descriptor.
[[nodiscard]] bool HasDataDescriptor(const PackageEntry& entry);

// Where the packed data of the entry whose local header begins at headerOffset begins: after the
// header's name and extra field, whose lengths only the local header tells. Nothing when no whole
// local header lies there.
[[nodiscard]] std::optional<std::uint64_t> LocalDataOffset(ArchiveBytes& archive,
                                                           std::uint64_t headerOffset);
