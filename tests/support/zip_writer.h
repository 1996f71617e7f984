#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Zip archives for tests that unpack packages, built from plain bytes: entries are stored as they
// are, or hold a deflate stream that the test brings along. Small archives only (no ZIP64).
namespace test_support {

// The system that made an entry, as the "version made by" field names it; unzip tools read names
// that are not marked as UTF-8 in that system's code page.
enum class ZipHost : std::uint8_t { Fat = 0, Unix = 3 };

// A name ending in "/" makes a directory entry, which has no content. A name outside ASCII is
// marked as UTF-8 unless the entry says otherwise.
struct ZipEntry {
    std::string name;
    std::string content;
    // The content as a raw deflate stream; when empty, the content is stored uncompressed.
    std::string deflated{};
    // Marks the content as packed by a method (97, WavPack) that unzip tools know by name only:
    // the archive is whole, but the entry cannot be unpacked.
    bool unknownMethod = false;
    // False leaves a name outside ASCII unmarked: bytes in the code page of the host.
    bool nameIsUtf8 = true;
    // When not empty, the name in UTF-8 in a Unicode Path extra field (0x7075) beside an unmarked
    // name, as zip tools write it for names in a legacy code page.
    std::string unicodePath{};
    ZipHost madeBy = ZipHost::Fat;
};

// The CRC-32 of zip headers (the ISO 3309 polynomial, reflected).
std::uint32_t Crc32(std::string_view bytes);

// The whole archive, entries in the given order, each dated 2020-01-01 12:00.
std::string MakeZip(const std::vector<ZipEntry>& entries);

} // namespace test_support
