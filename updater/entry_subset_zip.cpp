#include "updater/entry_subset_zip.h"

#include "lookup/package_layout.h"
#include "lookup/zip_format.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr std::uint64_t kZip64Version = 45;

// Copied in pieces of this size, so that an entry of gigabytes costs no more memory than a small
// one.
constexpr std::uint64_t kPieceSize = 1 << 20;

void Append(std::string& bytes, std::uint64_t value, std::size_t width) {
    for (std::size_t index = 0; index < width; ++index) {
        bytes.push_back(static_cast<char>((value >> (8 * index)) & 0xffU));
    }
}

void Replace(std::string& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t index = 0; index < width; ++index) {
        bytes[offset + index] = static_cast<char>((value >> (8 * index)) & 0xffU);
    }
}

[[noreturn]] void Fail(const std::string& what) {
    throw EntrySubsetError("The package's entries cannot be copied: " + what);
}

// The record as it reads in the new archive, where the entry's local header lies at offset: the
// ZIP64 extra field made again for the values that need it, everything else as it was.
std::string FreshRecord(const ZipDirectoryRecord& record, std::uint64_t offset) {
    const std::string_view bytes = record.bytes;
    const bool packedSizeInZip64 = U32(bytes, 20) == kAllOnes32;
    const bool sizeInZip64 = U32(bytes, 24) == kAllOnes32;
    const bool offsetInZip64 = offset >= kAllOnes32;
    std::string zip64;
    if (sizeInZip64) {
        Append(zip64, record.entry.size, 8);
    }
    if (packedSizeInZip64) {
        Append(zip64, record.entry.packedSize, 8);
    }
    if (offsetInZip64) {
        Append(zip64, offset, 8);
    }
    std::string extra;
    if (!zip64.empty()) {
        Append(extra, kZip64ExtraId, 2);
        Append(extra, zip64.size(), 2);
        extra += zip64;
    }
    const std::size_t nameSize = U16(bytes, 28);
    const std::size_t oldExtraSize = U16(bytes, 30);
    const std::string_view oldExtra = bytes.substr(kCentralHeaderSize + nameSize, oldExtraSize);
    const std::size_t walked =
        WalkExtraFields(oldExtra, [&extra](std::uint32_t id, std::string_view data) {
            if (id != kZip64ExtraId) {
                Append(extra, id, 2);
                Append(extra, data.size(), 2);
                extra += data;
            }
            return true;
        });
    extra += oldExtra.substr(walked);
    if (extra.size() > kAllOnes16) {
        Fail("an entry's extra field grows too long");
    }
    std::string fresh(bytes.substr(0, kCentralHeaderSize));
    if (!zip64.empty()) {
        Replace(fresh, 6, std::max<std::uint64_t>(U16(bytes, 6), kZip64Version), 2);
    }
    Replace(fresh, 20, packedSizeInZip64 ? kAllOnes32 : record.entry.packedSize, 4);
    Replace(fresh, 24, sizeInZip64 ? kAllOnes32 : record.entry.size, 4);
    Replace(fresh, 30, extra.size(), 2);
    Replace(fresh, 34, 0, 2);
    Replace(fresh, 42, offsetInZip64 ? kAllOnes32 : offset, 4);
    fresh += bytes.substr(kCentralHeaderSize, nameSize);
    fresh += extra;
    fresh += bytes.substr(kCentralHeaderSize + nameSize + oldExtraSize);
    return fresh;
}

// Hands bytes [from, to) of the package to write, from the entry's local header to where the next
// entry's local header or the central directory begins, checking first that the entry's data
// ends by to. The check of the archive has found the header and the data before the directory.
void CopyEntry(ArchiveBytes& package, const ZipDirectoryEntry& entry, std::uint64_t to,
               const std::function<void(std::string_view)>& write) {
    const std::uint64_t from = entry.localHeaderOffset;
    if (to - from < kLocalHeaderFixedSize) {
        Fail("an entry's local header is cut short");
    }
    const std::optional<std::uint64_t> dataOffset = LocalDataOffset(package, from);
    if (!dataOffset || *dataOffset > to || to - *dataOffset < entry.packedSize) {
        Fail("an entry's data does not lie before the next entry");
    }
    for (std::uint64_t at = from; at < to;) {
        const std::uint64_t piece = std::min(kPieceSize, to - at);
        write(package.Read(at, static_cast<std::size_t>(piece)));
        at += piece;
    }
}

std::string EndRecords(std::uint64_t entries, std::uint64_t directoryOffset,
                       std::uint64_t directorySize) {
    std::string end;
    if (entries >= kAllOnes16 || directoryOffset >= kAllOnes32 || directorySize >= kAllOnes32) {
        const std::uint64_t zip64Offset = directoryOffset + directorySize;
        Append(end, kZip64EndRecordSignature, 4);
        Append(end, kZip64EndRecordSize - 12, 8);
        Append(end, kZip64Version, 2);
        Append(end, kZip64Version, 2);
        Append(end, 0, 4);
        Append(end, 0, 4);
        Append(end, entries, 8);
        Append(end, entries, 8);
        Append(end, directorySize, 8);
        Append(end, directoryOffset, 8);
        Append(end, kZip64LocatorSignature, 4);
        Append(end, 0, 4);
        Append(end, zip64Offset, 8);
        Append(end, 1, 4);
    }
    Append(end, kEndRecordSignature, 4);
    Append(end, 0, 4);
    Append(end, std::min<std::uint64_t>(entries, kAllOnes16), 2);
    Append(end, std::min<std::uint64_t>(entries, kAllOnes16), 2);
    Append(end, std::min<std::uint64_t>(directorySize, kAllOnes32), 4);
    Append(end, std::min<std::uint64_t>(directoryOffset, kAllOnes32), 4);
    Append(end, 0, 2);
    return end;
}

// The package's central directory, read by the rules of the archive check.
ZipDirectoryWithRecords ReadDirectory(ArchiveBytes& package) {
    try {
        return ZipDirectoryRecords(package);
    } catch (const NotWholeZipArchive& error) {
        Fail(error.Defect());
    }
}

} // namespace

void WriteEntrySubset(ArchiveBytes& package, const std::vector<std::size_t>& chosen,
                      const std::function<void(std::string_view)>& write) {
    const ZipDirectoryWithRecords directory = ReadDirectory(package);
    // Every local header lies before the directory, so each has a boundary after it.
    std::vector<std::uint64_t> boundaries{directory.offset};
    for (const ZipDirectoryRecord& record : directory.records) {
        boundaries.push_back(record.entry.localHeaderOffset);
    }
    std::ranges::sort(boundaries);

    std::uint64_t written = 0;
    std::string freshDirectory;
    for (const std::size_t index : chosen) {
        if (index >= directory.records.size()) {
            Fail("an entry chosen is not in its central directory");
        }
        const ZipDirectoryRecord& record = directory.records[index];
        const std::uint64_t from = record.entry.localHeaderOffset;
        const std::uint64_t end = *std::ranges::upper_bound(boundaries, from);
        CopyEntry(package, record.entry, end, write);
        freshDirectory += FreshRecord(record, written);
        written += end - from;
    }
    write(freshDirectory);
    write(EndRecords(chosen.size(), written, freshDirectory.size()));
}
