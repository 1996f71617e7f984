#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Zip archives for tests that unpack packages, built from plain bytes: entries are stored as they
// are, or hold a deflate stream that the test brings along. Small archives only, but with the
// ZIP64 records that zip tools write for entries that come from a stream, when asked.
namespace test_support {

// The system that made an entry, as the "version made by" field names it; unzip tools read names
// that are not marked as UTF-8 in that system's code page.
enum class ZipHost : std::uint8_t { Fat = 0, Unix = 3 };

// Packing methods that unzip tools know by name, but that the program's unzip.exe cannot unpack.
inline constexpr std::uint16_t kLzma = 14;
inline constexpr std::uint16_t kWavPack = 97;

// A name ending in "/" makes a directory entry, which has no content. A name outside ASCII is
// marked as UTF-8 unless the entry says otherwise.
struct ZipEntry {
    std::string name;
    std::string content;
    // The content as a raw deflate stream; when empty, the content is stored uncompressed.
    std::string deflated{};
    // Marks the content as packed by a method that the unzip tool cannot unpack (kWavPack,
    // kLzma); 0 for none. The archive is whole, but the entry cannot be unpacked.
    std::uint16_t unsupportedMethod = 0;
    // False leaves a name outside ASCII unmarked: bytes in the code page of the host.
    bool nameIsUtf8 = true;
    // When not empty, the name in UTF-8 in a Unicode Path extra field (0x7075) beside an unmarked
    // name, as zip tools write it for names in a legacy code page.
    std::string unicodePath{};
    ZipHost madeBy = ZipHost::Fat;
    // As Info-ZIP zip writes an entry read from a stream, whose size it cannot know beforehand:
    // the local header's sizes all ones and given in a ZIP64 extra field.
    bool fromStream = false;
};

// Which end records close the archive.
enum class ZipEnd : std::uint8_t {
    Classic,
    // The ZIP64 end record and its locator before an end record that holds the real values, as
    // Info-ZIP zip writes them when an entry came from a stream.
    Zip64Records,
};

// The whole archive, entries in the given order, each dated 2020-01-01 12:00.
std::string MakeZip(const std::vector<ZipEntry>& entries, ZipEnd end = ZipEnd::Classic);

} // namespace test_support
