/*
 * Builds a zip archive in memory: first each local header with its data, then the central
 * directory, then the end record. Each entry is described once, when its local header is written,
 * and the directory is written from that same description, so the two agree on name, checksum,
 * sizes and offset.
 */
#include "tests/support/laid_out_zip.h"

#include "lookup/crc32.h"

namespace test_support {

namespace {

constexpr std::uint16_t kDescriptorFlag = 1U << 3U;
constexpr std::uint16_t kVersionToStore = 10;
// The years since 1980 start at bit 9, the month at bit 5 and the day at bit 0: 40 << 9 | 1 << 5 |
// 1 is 0x5021, 1 January 2020. A fixed date keeps the archive the same in every run.
constexpr std::uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

void AppendU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFFU);
    out += static_cast<char>((value >> 8U) & 0xFFU);
}

// The low half goes first, as zip numbers are little-endian: 0x04034B50 comes out as the bytes 50
// 4B 03 04.
void AppendU32(std::string& out, std::uint32_t value) {
    AppendU16(out, value & 0xFFFFU);
    AppendU16(out, value >> 16U);
}

PackageEntry Describe(const LaidOutEntry& laidOut, std::uint64_t offset) {
    return {.name = laidOut.name,
            .crc32 = Crc32(laidOut.packed),
            .packedSize = laidOut.packed.size(),
            .size = laidOut.packed.size(),
            .method = 0,
            .flags = static_cast<std::uint16_t>(
                laidOut.flags | (laidOut.descriptor == Descriptor::None ? 0 : kDescriptorFlag)),
            .localHeaderOffset = offset};
}

// From the version needed up to the name's length; a descriptor leaves the checksum and sizes
// of the local header zero.
void AppendCommonFields(std::string& out, const PackageEntry& entry, std::uint16_t dosTime,
                        bool local) {
    // Only the local header is zeroed; the directory carries the real values even for an entry
    // with a descriptor.
    const bool zeroed = local && (entry.flags & kDescriptorFlag) != 0;
    AppendU16(out, kVersionToStore);
    AppendU16(out, entry.flags);
    AppendU16(out, entry.method);
    AppendU16(out, dosTime);
    AppendU16(out, kDosDate);
    AppendU32(out, zeroed ? 0 : entry.crc32);
    AppendU32(out, zeroed ? 0 : static_cast<std::uint32_t>(entry.packedSize));
    AppendU32(out, zeroed ? 0 : static_cast<std::uint32_t>(entry.size));
    AppendU16(out, static_cast<std::uint32_t>(entry.name.size()));
}

} // namespace

LaidOutZip MakeLaidOutZip(const std::vector<LaidOutEntry>& entries) {
    LaidOutZip zip;
    for (const LaidOutEntry& laidOut : entries) {
        // The size is read before anything of this entry is appended, so it is the offset of its
        // local header, with the previous entry's bytesAfter already counted.
        const PackageEntry entry = Describe(laidOut, zip.bytes.size());
        AppendU32(zip.bytes, 0x04034B50);
        AppendCommonFields(zip.bytes, entry, laidOut.dosTime, true);
        AppendU16(zip.bytes, static_cast<std::uint32_t>(laidOut.localExtra.size()));
        zip.bytes += entry.name + laidOut.localExtra + laidOut.packed;
        if (laidOut.descriptor == Descriptor::WithSignature) {
            AppendU32(zip.bytes, 0x08074B50);
        }
        // The descriptor takes 12 bytes, or 16 with the signature above.
        if (laidOut.descriptor != Descriptor::None) {
            AppendU32(zip.bytes, entry.crc32);
            AppendU32(zip.bytes, static_cast<std::uint32_t>(entry.packedSize));
            AppendU32(zip.bytes, static_cast<std::uint32_t>(entry.size));
        }
        zip.bytes += laidOut.bytesAfter;
        zip.entries.push_back(entry);
    }
    zip.directoryOffset = zip.bytes.size();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const PackageEntry& entry = zip.entries[index];
        AppendU32(zip.bytes, 0x02014B50);
        AppendU16(zip.bytes, kVersionToStore);
        AppendCommonFields(zip.bytes, entry, entries[index].dosTime, false);
        for (int field = 0; field < 4; ++field) { // extra, comment, disk, internal attributes
            AppendU16(zip.bytes, 0);
        }
        // The external attributes.
        AppendU32(zip.bytes, 0);
        AppendU32(zip.bytes, static_cast<std::uint32_t>(entry.localHeaderOffset));
        zip.bytes += entry.name;
    }
    const auto directorySize = zip.bytes.size() - zip.directoryOffset;
    AppendU32(zip.bytes, 0x06054B50);
    // Two 16-bit disk numbers, both zero, in one write.
    AppendU32(zip.bytes, 0);
    // The entries on this disk, then those in total. Without entries the archive is this 22-byte
    // end record alone.
    AppendU16(zip.bytes, static_cast<std::uint32_t>(entries.size()));
    AppendU16(zip.bytes, static_cast<std::uint32_t>(entries.size()));
    AppendU32(zip.bytes, static_cast<std::uint32_t>(directorySize));
    AppendU32(zip.bytes, static_cast<std::uint32_t>(zip.directoryOffset));
    AppendU16(zip.bytes, 0);
    return zip;
}

} // namespace test_support
