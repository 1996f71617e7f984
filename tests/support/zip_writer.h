#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Zip archives for tests that unpack packages: entries are stored uncompressed, so a test can
// build any archive from plain bytes. Small archives only (no ZIP64).
namespace test_support {

// A name ending in "/" makes a directory entry, which has no content.
struct ZipEntry {
    std::string name;
    std::string content;
};

// The CRC-32 of zip headers (the ISO 3309 polynomial, reflected).
std::uint32_t Crc32(std::string_view bytes);

// The whole archive, entries in the given order, each dated 2020-01-01 12:00.
std::string MakeStoredZip(const std::vector<ZipEntry>& entries);

} // namespace test_support
