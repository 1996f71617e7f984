/*
 * Reads the flags of a zip entry and finds its packed data from the local header in the archive's
 * bytes.
 */
#include "lookup/package_layout.h"

#include "lookup/zip_format.h"

#include <string>

namespace {

constexpr std::uint16_t kEncryptedFlag = 1U << 0U;
constexpr std::uint16_t kDataDescriptorFlag = 1U << 3U;
constexpr std::uint16_t kStrongEncryptionFlag = 1U << 6U;

} // namespace

bool IsEncrypted(const PackageEntry& entry) {
    return (entry.flags & (kEncryptedFlag | kStrongEncryptionFlag)) != 0;
}

bool HasDataDescriptor(const PackageEntry& entry) {
    return (entry.flags & kDataDescriptorFlag) != 0;
}

std::optional<std::uint64_t> LocalDataOffset(ArchiveBytes& archive, std::uint64_t headerOffset) {
    const std::uint64_t size = archive.Size();
    // Comparing the room left, rather than adding to headerOffset, keeps a huge offset from
    // overflowing the sum.
    if (headerOffset > size || size - headerOffset < kLocalHeaderFixedSize) {
        return std::nullopt;
    }
    const std::string header = archive.Read(headerOffset, kLocalHeaderFixedSize);
    if (U32(header, 0) != kLocalHeaderSignature) {
        return std::nullopt;
    }
    // Bytes 26 and 28 hold the lengths of the name and the extra field. A header at 100 with 30
    // fixed bytes, a name of 8 and an extra field of 4 puts the data at 142.
    const std::uint64_t dataOffset =
        headerOffset + kLocalHeaderFixedSize + U16(header, 26) + U16(header, 28);
    if (dataOffset > size) {
        return std::nullopt;
    }
    return dataOffset;
}
