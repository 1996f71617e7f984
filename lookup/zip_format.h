#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The signatures, fixed sizes and field marks of the zip records, and the reading of their
// little-endian values, for every piece that reads or writes an archive.

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

// The fixed part of a local header, before its name and extra field.
inline constexpr std::size_t kLocalHeaderFixedSize = 30;
// The fixed part of a central directory record, before its name, extra field and comment.
inline constexpr std::size_t kCentralHeaderSize = 46;
// The end record without its comment.
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kMaxCommentSize = 0xffff;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;

// The extra field block that holds the values which did not fit their header fields.
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
// A header field of all ones says that its value is in the ZIP64 records.
inline constexpr std::uint32_t kAllOnes16 = 0xffff;
inline constexpr std::uint32_t kAllOnes32 = 0xffffffff;

inline std::uint64_t LittleEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t index = width; index > 0; --index) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[offset + index - 1]);
    }
    return value;
}

inline std::uint32_t U16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LittleEndian(bytes, offset, 2));
}

inline std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LittleEndian(bytes, offset, 4));
}

inline std::uint64_t U64(std::string_view bytes, std::size_t offset) {
    return LittleEndian(bytes, offset, 8);
}

// Hands visit(id, data) the blocks of an extra field one by one, as long as each block fits (a
// block that does not ends the walk, as it ends the unzip tool's) and visit returns true. Returns
// where the walk stopped: the end of the field, or the first block it did not go past.
template <typename Visit> std::size_t WalkExtraFields(std::string_view extra, Visit visit) {
    std::size_t at = 0;
    while (extra.size() - at >= 4) {
        const std::uint32_t id = U16(extra, at);
        const std::size_t size = U16(extra, at + 2);
        if (extra.size() - at - 4 < size || !visit(id, extra.substr(at + 4, size))) {
            break;
        }
        at += 4 + size;
    }
    return at;
}
