#include "updater/entry_subset_zip.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xffff;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint64_t kAllOnes16 = 0xffff;
constexpr std::uint64_t kAllOnes32 = 0xffffffff;
constexpr std::uint64_t kZip64Version = 45;

// Copied in pieces of this size, so that an entry of gigabytes costs no more memory than a small
// one.
constexpr std::uint64_t kPieceSize = 1 << 20;

std::uint64_t Get(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t index = width; index > 0; --index) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[offset + index - 1]);
    }
    return value;
}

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

struct DirectoryPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
};

// Where the end records say the central directory lies: the end record is the last thing in the
// file but its comment, and the ZIP64 end record counts whenever its locator stands before it.
DirectoryPlace FindDirectory(ArchiveBytes& package) {
    const std::uint64_t size = package.Size();
    if (size < kEndRecordSize) {
        Fail("it is too short");
    }
    const std::uint64_t tailSize = std::min<std::uint64_t>(size, kEndRecordSize + kMaxCommentSize);
    const std::string tail = package.Read(size - tailSize, static_cast<std::size_t>(tailSize));
    // Searching from the end finds the record even when its comment holds the signature.
    std::size_t at = tail.size() - kEndRecordSize;
    while (Get(tail, at, 4) != kEndRecordSignature ||
           at + kEndRecordSize + Get(tail, at + 20, 2) != tail.size()) {
        if (at == 0) {
            Fail("it has no end record");
        }
        --at;
    }
    const std::uint64_t recordOffset = size - tailSize + at;
    DirectoryPlace place{Get(tail, at + 16, 4), Get(tail, at + 12, 4), Get(tail, at + 10, 2)};
    if (recordOffset >= kZip64LocatorSize) {
        const std::string locator =
            package.Read(recordOffset - kZip64LocatorSize, kZip64LocatorSize);
        if (Get(locator, 0, 4) == kZip64LocatorSignature) {
            const std::uint64_t zip64Offset = Get(locator, 8, 8);
            if (recordOffset - kZip64LocatorSize < kZip64EndRecordSize ||
                zip64Offset > recordOffset - kZip64LocatorSize - kZip64EndRecordSize) {
                Fail("its ZIP64 end records do not fit the file");
            }
            const std::string zip64 = package.Read(zip64Offset, kZip64EndRecordSize);
            if (Get(zip64, 0, 4) != kZip64EndRecordSignature) {
                Fail("its ZIP64 end record is missing");
            }
            place = {Get(zip64, 48, 8), Get(zip64, 40, 8), Get(zip64, 32, 8)};
        }
    }
    if (place.offset > recordOffset || place.size > recordOffset - place.offset) {
        Fail("its central directory does not lie before its end record");
    }
    return place;
}

// One record of the central directory, with the values that its ZIP64 extra field holds.
struct Record {
    std::string_view bytes;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    bool sizeInZip64 = false;
    bool packedSizeInZip64 = false;
};

std::string_view ExtraOf(std::string_view record) {
    return record.substr(kCentralHeaderSize + Get(record, 28, 2), Get(record, 30, 2));
}

// Calls visit(id, whole block) for each block of the extra field that fits; the bytes after the
// last one that fits, if any, are handed on as rest.
template <typename Visit>
void WalkExtra(std::string_view extra, Visit visit, std::string_view* rest = nullptr) {
    std::size_t at = 0;
    while (extra.size() - at >= 4 && extra.size() - at - 4 >= Get(extra, at + 2, 2)) {
        const std::size_t blockSize = 4 + Get(extra, at + 2, 2);
        visit(Get(extra, at, 2), extra.substr(at, blockSize));
        at += blockSize;
    }
    if (rest != nullptr) {
        *rest = extra.substr(at);
    }
}

// Takes the values that did not fit their fields from the first ZIP64 extra field, in its order.
void ApplyZip64(Record& record) {
    std::uint64_t offsetField = record.localHeaderOffset;
    if (!record.sizeInZip64 && !record.packedSizeInZip64 && offsetField != kAllOnes32) {
        return;
    }
    std::string_view values;
    bool found = false;
    WalkExtra(ExtraOf(record.bytes), [&](std::uint64_t id, std::string_view block) {
        if (id == kZip64ExtraId && !found) {
            found = true;
            values = block.substr(4);
        }
    });
    const auto take = [&values](std::uint64_t& value) {
        if (values.size() < 8) {
            Fail("a ZIP64 extra field lacks a value");
        }
        value = Get(values, 0, 8);
        values.remove_prefix(8);
    };
    if (!found) {
        Fail("an entry lacks its ZIP64 extra field");
    }
    if (record.sizeInZip64) {
        take(record.size);
    }
    if (record.packedSizeInZip64) {
        take(record.packedSize);
    }
    if (offsetField == kAllOnes32) {
        take(record.localHeaderOffset);
    }
}

std::vector<Record> ReadRecords(std::string_view directory, std::uint64_t count) {
    std::vector<Record> records;
    std::size_t at = 0;
    for (std::uint64_t index = 0; index < count; ++index) {
        if (directory.size() - at < kCentralHeaderSize ||
            Get(directory, at, 4) != kCentralHeaderSignature) {
            Fail("its central directory holds fewer records than its end record counts");
        }
        const std::size_t recordSize = kCentralHeaderSize + Get(directory, at + 28, 2) +
                                       Get(directory, at + 30, 2) + Get(directory, at + 32, 2);
        if (directory.size() - at < recordSize) {
            Fail("a record of its central directory is cut short");
        }
        Record record{.bytes = directory.substr(at, recordSize)};
        record.packedSize = Get(record.bytes, 20, 4);
        record.size = Get(record.bytes, 24, 4);
        record.localHeaderOffset = Get(record.bytes, 42, 4);
        record.packedSizeInZip64 = record.packedSize == kAllOnes32;
        record.sizeInZip64 = record.size == kAllOnes32;
        ApplyZip64(record);
        records.push_back(record);
        at += recordSize;
    }
    return records;
}

// The record as it reads in the new archive, where the entry's local header lies at offset: the
// ZIP64 extra field made again for the values that need it, everything else as it was.
std::string FreshRecord(const Record& record, std::uint64_t offset) {
    const bool offsetInZip64 = offset >= kAllOnes32;
    std::string zip64;
    if (record.sizeInZip64) {
        Append(zip64, record.size, 8);
    }
    if (record.packedSizeInZip64) {
        Append(zip64, record.packedSize, 8);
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
    std::string_view rest;
    WalkExtra(
        ExtraOf(record.bytes),
        [&extra](std::uint64_t id, std::string_view block) {
            if (id != kZip64ExtraId) {
                extra += block;
            }
        },
        &rest);
    extra += rest;
    if (extra.size() > kAllOnes16) {
        Fail("an entry's extra field grows too long");
    }
    const std::string_view bytes = record.bytes;
    const std::size_t nameSize = Get(bytes, 28, 2);
    const std::size_t oldExtraSize = Get(bytes, 30, 2);
    std::string fresh(bytes.substr(0, kCentralHeaderSize));
    if (!zip64.empty()) {
        Replace(fresh, 6, std::max(Get(bytes, 6, 2), kZip64Version), 2);
    }
    Replace(fresh, 20, record.packedSizeInZip64 ? kAllOnes32 : record.packedSize, 4);
    Replace(fresh, 24, record.sizeInZip64 ? kAllOnes32 : record.size, 4);
    Replace(fresh, 30, extra.size(), 2);
    Replace(fresh, 34, 0, 2);
    Replace(fresh, 42, offsetInZip64 ? kAllOnes32 : offset, 4);
    fresh += bytes.substr(kCentralHeaderSize, nameSize);
    fresh += extra;
    fresh += bytes.substr(kCentralHeaderSize + nameSize + oldExtraSize);
    return fresh;
}

// Where the entry's bytes end: at the next local header or at the directory, which the
// boundaries (ascending) hold.
std::uint64_t EntryEnd(const std::vector<std::uint64_t>& boundaries, std::uint64_t headerOffset,
                       std::uint64_t directoryOffset) {
    if (headerOffset >= directoryOffset) {
        Fail("an entry's local header does not lie before the central directory");
    }
    return *std::ranges::upper_bound(boundaries, headerOffset);
}

// Hands bytes [from, to) of the package to write, checking first that a local header begins
// there whose entry's data ends by to.
void CopyEntry(ArchiveBytes& package, const Record& record, std::uint64_t to,
               const std::function<void(std::string_view)>& write) {
    const std::uint64_t from = record.localHeaderOffset;
    if (to - from < kLocalHeaderSize) {
        Fail("an entry's local header is cut short");
    }
    const std::string header = package.Read(from, kLocalHeaderSize);
    const std::uint64_t headerSize = kLocalHeaderSize + Get(header, 26, 2) + Get(header, 28, 2);
    if (Get(header, 0, 4) != kLocalHeaderSignature || headerSize > to - from ||
        to - from - headerSize < record.packedSize) {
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
    Append(end, std::min(entries, kAllOnes16), 2);
    Append(end, std::min(entries, kAllOnes16), 2);
    Append(end, std::min(directorySize, kAllOnes32), 4);
    Append(end, std::min(directoryOffset, kAllOnes32), 4);
    Append(end, 0, 2);
    return end;
}

} // namespace

void WriteEntrySubset(ArchiveBytes& package, const std::vector<std::size_t>& chosen,
                      const std::function<void(std::string_view)>& write) {
    const DirectoryPlace place = FindDirectory(package);
    const std::string directory = package.Read(place.offset, static_cast<std::size_t>(place.size));
    const std::vector<Record> records = ReadRecords(directory, place.entries);
    std::vector<std::uint64_t> boundaries{place.offset};
    for (const Record& record : records) {
        boundaries.push_back(record.localHeaderOffset);
    }
    std::ranges::sort(boundaries);

    std::uint64_t written = 0;
    std::string freshDirectory;
    for (const std::size_t index : chosen) {
        if (index >= records.size()) {
            Fail("an entry chosen is not in its central directory");
        }
        const Record& record = records[index];
        const std::uint64_t end = EntryEnd(boundaries, record.localHeaderOffset, place.offset);
        CopyEntry(package, record, end, write);
        freshDirectory += FreshRecord(record, written);
        written += end - record.localHeaderOffset;
    }
    write(freshDirectory);
    write(EndRecords(chosen.size(), written, freshDirectory.size()));
}
