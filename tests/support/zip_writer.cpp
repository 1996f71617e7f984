/*
 * Builds a zip archive in memory from a list of entries, with the odd forms that tests ask for:
 * names marked as UTF-8 or not, a Unicode Path field, sizes in ZIP64 form, an unsupported method.
 * MakeZip appends the local entries first and notes where they start, then the central directory
 * that points back to them, then the end records that point to the directory. Everything goes into
 * one growing string, so its size at any moment is the offset of the next record.
 */
#include "tests/support/zip_writer.h"

#include "lookup/crc32.h"

#include <algorithm>

namespace test_support {

namespace {

// Zip 2.0, in the low byte of "version made by"; the host is the high byte.
constexpr std::uint16_t kMadeByZipVersion = 20;
constexpr std::uint16_t kVersionToStore = 10;
constexpr std::uint16_t kVersionToInflate = 20;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Noon: the hour sits above five bits of half seconds and six of minutes, so 12 << 11 = 0x6000. A
// fixed time keeps the archives the same from run to run.
constexpr std::uint16_t kDosTime = 12 << 11;
// 1 January 2020: 40 << 9 | 1 << 5 | 1 = 0x5021.
constexpr std::uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint32_t kDosDirectoryAttribute = 0x10;
constexpr std::uint16_t kUtf8NameFlag = 1 << 11;
constexpr std::uint16_t kUnicodePathTag = 0x7075;
constexpr char kUnicodePathVersion = 1;
constexpr std::uint16_t kZip64Tag = 0x0001;
constexpr std::uint16_t kVersionForZip64 = 45;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// Zip numbers are little-endian: 0x5021 is written as 21 50. The wider versions build on this one,
// low half first.
void AppendU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void AppendU32(std::string& out, std::uint32_t value) {
    AppendU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    AppendU16(out, static_cast<std::uint16_t>(value >> 16));
}

void AppendU64(std::string& out, std::uint64_t value) {
    AppendU32(out, static_cast<std::uint32_t>(value & kAllOnes));
    AppendU32(out, static_cast<std::uint32_t>(value >> 32));
}

// The bytes that follow the local header.
const std::string& EntryData(const ZipEntry& entry) {
    // An entry without deflated bytes is stored, so its content goes in as it is.
    return entry.deflated.empty() ? entry.content : entry.deflated;
}

// Names outside ASCII are marked as UTF-8, as current zip tools write them.
std::uint16_t NameFlags(const ZipEntry& entry) {
    const bool ascii = std::ranges::all_of(
        entry.name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || !entry.nameIsUtf8 ? 0 : kUtf8NameFlag;
}

// The extra field of a header: in a local header, the ZIP64 sizes of an entry from a stream; then
// the Unicode Path field, which carries the checksum of the name it stands for, so that a tool can
// tell that a later program renamed the entry without updating the field.
std::string ExtraField(const ZipEntry& entry, bool local) {
    std::string field;
    if (local && entry.fromStream) {
        AppendU16(field, kZip64Tag);
        // The length counts what follows it: two sizes of eight bytes, the uncompressed one first.
        AppendU16(field, 16);
        AppendU64(field, entry.content.size());
        AppendU64(field, EntryData(entry).size());
    }
    if (entry.unicodePath.empty()) {
        return field;
    }
    AppendU16(field, kUnicodePathTag);
    // One byte of version, four of checksum, then the path: a path of 5 bytes gives 10.
    AppendU16(field, static_cast<std::uint16_t>(1 + 4 + entry.unicodePath.size()));
    field += kUnicodePathVersion;
    AppendU32(field, Crc32(entry.name));
    field += entry.unicodePath;
    return field;
}

// The fields that the local header and the central directory header share, from the version
// needed up to the extra-field length.
void AppendCommonFields(std::string& out, const ZipEntry& entry, bool local) {
    const bool is_deflated = !entry.deflated.empty();
    AppendU16(out, entry.fromStream ? kVersionForZip64
                                    : (is_deflated ? kVersionToInflate : kVersionToStore));
    AppendU16(out, NameFlags(entry));
    // Replaces just the method number; the data stays stored or deflated as it was, so a reader
    // has to go by the header to refuse the entry.
    AppendU16(out, entry.unsupportedMethod != 0 ? entry.unsupportedMethod
                                                : (is_deflated ? kDeflated : kStored));
    AppendU16(out, kDosTime);
    AppendU16(out, kDosDate);
    // The checksum covers the uncompressed content, also when the entry is deflated.
    AppendU32(out, Crc32(entry.content));
    const bool sizesInZip64 = local && entry.fromStream;
    // All ones tell a reader to take the sizes from the ZIP64 extra field. The central header has
    // the real sizes here, and so no such field.
    AppendU32(out, sizesInZip64 ? kAllOnes : static_cast<std::uint32_t>(EntryData(entry).size()));
    AppendU32(out, sizesInZip64 ? kAllOnes : static_cast<std::uint32_t>(entry.content.size()));
    AppendU16(out, static_cast<std::uint16_t>(entry.name.size()));
    // The field is built here for its length and again by the caller for its bytes; both must pass
    // the same value for local, or the length would not match.
    AppendU16(out, static_cast<std::uint16_t>(ExtraField(entry, local).size()));
}

void AppendLocalEntry(std::string& out, const ZipEntry& entry) {
    AppendU32(out, 0x04034B50);
    AppendCommonFields(out, entry, true);
    out += entry.name;
    out += ExtraField(entry, true);
    out += EntryData(entry);
}

void AppendCentralEntry(std::string& out, const ZipEntry& entry, std::uint32_t local_offset) {
    // A directory is known by the slash at the end of its name.
    const bool is_directory = entry.name.ends_with('/');
    AppendU32(out, 0x02014B50);
    AppendU16(out, static_cast<std::uint16_t>(static_cast<unsigned>(entry.madeBy) << 8 |
                                              kMadeByZipVersion));
    AppendCommonFields(out, entry, false);
    // No entry comment, first disk, no internal attributes.
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU32(out, is_directory ? kDosDirectoryAttribute : 0);
    AppendU32(out, local_offset);
    out += entry.name;
    out += ExtraField(entry, false);
}

void AppendEndRecord(std::string& out, std::uint16_t count, std::uint32_t directory_offset,
                     std::uint32_t directory_size) {
    AppendU32(out, 0x06054B50);
    AppendU16(out, 0);
    AppendU16(out, 0);
    // The count for this disk, then for the whole archive; with a single disk they are equal.
    AppendU16(out, count);
    AppendU16(out, count);
    AppendU32(out, directory_size);
    AppendU32(out, directory_offset);
    AppendU16(out, 0);
}

void AppendZip64EndRecords(std::string& out, std::uint64_t count, std::uint64_t directory_offset,
                           std::uint64_t directory_size) {
    // Taken before anything is appended, because the locator at the end has to point to the start
    // of this record.
    const std::uint64_t record_offset = out.size();
    AppendU32(out, 0x06064B50);
    // The size of the rest of the record, without the signature and this field: 2 + 2 + 4 + 4 + 4
    // * 8 = 44.
    AppendU64(out, 44);
    AppendU16(out, kVersionForZip64);
    AppendU16(out, kVersionForZip64);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU64(out, count);
    AppendU64(out, count);
    AppendU64(out, directory_size);
    AppendU64(out, directory_offset);
    // The locator, which a reader finds just before the ordinary end record and follows to the
    // ZIP64 one.
    AppendU32(out, 0x07064B50);
    AppendU32(out, 0);
    AppendU64(out, record_offset);
    AppendU32(out, 1);
}

} // namespace

std::string MakeZip(const std::vector<ZipEntry>& entries, ZipEnd end) {
    std::string archive;
    std::vector<std::uint32_t> local_offsets;
    for (const auto& entry : entries) {
        // Noted before the entry is appended, so the first offset is 0.
        local_offsets.push_back(static_cast<std::uint32_t>(archive.size()));
        AppendLocalEntry(archive, entry);
    }
    const auto directory_offset = static_cast<std::uint32_t>(archive.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        AppendCentralEntry(archive, entries[i], local_offsets[i]);
    }
    // Measured before any end record is added, as these are not part of the directory.
    const auto directory_size = static_cast<std::uint32_t>(archive.size()) - directory_offset;
    if (end == ZipEnd::Zip64Records) {
        AppendZip64EndRecords(archive, entries.size(), directory_offset, directory_size);
    }
    // The ordinary end record closes both kinds of archive, with real values also after ZIP64
    // records. Without entries and ZIP64 records it is the whole archive, 22 bytes.
    AppendEndRecord(archive, static_cast<std::uint16_t>(entries.size()), directory_offset,
                    directory_size);
    return archive;
}

} // namespace test_support
