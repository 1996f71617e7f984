#include "lookup/package_layout.h"

#include <string>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint16_t kEncryptedFlag = 1U << 0U;
constexpr std::uint16_t kDataDescriptorFlag = 1U << 3U;
constexpr std::uint16_t kStrongEncryptionFlag = 1U << 6U;

std::uint32_t LittleEndian(const std::string& bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t index = width; index > 0; --index) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[offset + index - 1]);
    }
    return value;
}

} // namespace

bool IsEncrypted(const PackageEntry& entry) {
    return (entry.flags & (kEncryptedFlag | kStrongEncryptionFlag)) != 0;
}

bool HasDataDescriptor(const PackageEntry& entry) {
    return (entry.flags & kDataDescriptorFlag) != 0;
}

std::optional<std::uint64_t> LocalDataOffset(ArchiveBytes& archive, std::uint64_t headerOffset) {
    const std::uint64_t size = archive.Size();
    if (headerOffset > size || size - headerOffset < kLocalHeaderFixedSize) {
        return std::nullopt;
    }
    const std::string header = archive.Read(headerOffset, kLocalHeaderFixedSize);
    if (LittleEndian(header, 0, 4) != kLocalHeaderSignature) {
        return std::nullopt;
    }
    const std::uint64_t dataOffset = headerOffset + kLocalHeaderFixedSize +
                                     LittleEndian(header, 26, 2) + LittleEndian(header, 28, 2);
    if (dataOffset > size) {
        return std::nullopt;
    }
    return dataOffset;
}
