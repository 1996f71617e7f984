#pragma once

#include "lookup/zip_archive_check.h"

#include <cstdint>
#include <optional>
#include <string>

// One entry of a package's central directory, with what tells whether two packages hold the same
// packed bytes for it and where they lie.
struct PackageEntry {
    std::string name;
    std::uint32_t crc32 = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0; // unpacked
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint64_t localHeaderOffset = 0;

    bool operator==(const PackageEntry&) const = default;
};

// The fixed part of a local header, before its name and extra field.
inline constexpr std::uint64_t kLocalHeaderFixedSize = 30;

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
