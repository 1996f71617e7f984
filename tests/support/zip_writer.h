#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Zip archives for tests that unpack packages, built from plain bytes: entries are stored as they
// are, or hold a deflate stream that the test brings along. Small archives only (no ZIP64).
namespace test_support {

// A name ending in "/" makes a directory entry, which has no content. A name in UTF-8 outside ASCII
// is marked as such.
struct ZipEntry {
    std::string name;
    std::string content;
    // The content as a raw deflate stream; when empty, the content is stored uncompressed.
    std::string deflated{};
    // Marks the content as packed by a method (97, WavPack) that unzip tools know by name only:
    // the archive is whole, but the entry cannot be unpacked.
    bool unknownMethod = false;
};

// The CRC-32 of zip headers (the ISO 3309 polynomial, reflected).
std::uint32_t Crc32(std::string_view bytes);

// The whole archive, entries in the given order, each dated 2020-01-01 12:00.
std::string MakeZip(const std::vector<ZipEntry>& entries);

} // namespace test_support
