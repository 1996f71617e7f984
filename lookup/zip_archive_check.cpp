#include "lookup/zip_archive_check.h"

#include "lookup/crc32.h"
#include "lookup/zip_format.h"
#include "platform/exception.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint16_t kUnicodePathExtraId = 0x7075;
constexpr std::uint32_t kUtf8NameFlag = 1U << 11U;

// Where the central directory lies and what it should hold, as the end records say.
struct DirectoryEnd {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t recordOffset = 0; // where the directory must end: the first of the end records
};

// An entry's name as the unzip tool reads it from a header: in UTF-8 when marked so or when a
// Unicode Path field stands for it, otherwise in a legacy code page.
struct EntryName {
    std::string text;
    bool utf8 = false;
    bool operator==(const EntryName&) const = default;
};

// One entry of the central directory, with its ZIP64 values applied.
struct CentralEntry {
    std::string_view name;
    std::string_view extra;
    std::uint32_t flags = 0;
    std::uint32_t madeBy = 0; // the host system in the high byte, its zip version in the low one
    std::uint32_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t diskStart = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::optional<std::string> unicodePath;
};

// The UTF-8 name of the Info-ZIP Unicode Path fields, read as the unzip tool reads them: a field
// of a version it does not know, or whose checksum is not that of the plain name (a program renamed
// the entry without knowing the field), ends the search; an empty one says that the plain name is
// in UTF-8; the last field that passes counts. Handed the fields one by one.
class UnicodePathSearch {
public:
    explicit UnicodePathSearch(std::string_view name) : name_(name) {}

    // Takes the next field; false once the search has ended.
    bool Take(std::uint32_t id, std::string_view field) {
        if (ended_ || id != kUnicodePathExtraId) {
            return !ended_;
        }
        if (!nameCrc_) {
            nameCrc_ = Crc32(name_.substr(0, name_.find('\0')));
        }
        if (field.size() < 5 || static_cast<unsigned char>(field[0]) > 1 ||
            U32(field, 1) != *nameCrc_) {
            ended_ = true;
            return false;
        }
        const std::string_view utf8 = field.substr(5);
        path_ = std::string(utf8.empty() ? name_ : utf8.substr(0, utf8.find('\0')));
        return true;
    }

    [[nodiscard]] std::optional<std::string> TakePath() && { return std::move(path_); }

private:
    std::string_view name_;
    std::optional<std::uint32_t> nameCrc_;
    std::optional<std::string> path_;
    bool ended_ = false;
};

std::optional<std::string> UnicodePath(std::string_view extra, std::string_view name) {
    UnicodePathSearch search(name);
    WalkExtraFields(extra, [&search](std::uint32_t id, std::string_view field) {
        return search.Take(id, field);
    });
    return std::move(search).TakePath();
}

EntryName ReadName(std::string_view name, const std::optional<std::string>& unicodePath,
                   std::uint32_t flags) {
    if ((flags & kUtf8NameFlag) != 0) {
        return {std::string(name), true};
    }
    if (unicodePath) {
        return {*unicodePath, true};
    }
    return {std::string(name), false};
}

// Names that are not in UTF-8 are in a code page of the system that made the archive: the unzip
// tool takes its OEM code page for DOS-like systems (and for the entries of a few Windows tools
// that say so by their version), its ANSI code page for all others.
ZipNameEncoding LegacyEncoding(std::uint32_t madeBy) {
    constexpr std::uint32_t kFat = 0;
    constexpr std::uint32_t kHpfs = 6;
    constexpr std::uint32_t kNtfs = 11;
    // For example, 0x0014 is host 0 with version 20 and gives the OEM code page, while 0x0019 is
    // host 0 with version 25 and gives ANSI. 0x0b32 is host 11 with version 50: OEM again.
    const std::uint32_t host = madeBy >> 8U;
    const std::uint32_t version = madeBy & 0xffU;
    const bool ansiFat = version == 25 || version == 26 || version == 40;
    const bool oem =
        (host == kFat && !ansiFat) || host == kHpfs || (host == kNtfs && version == 50);
    return oem ? ZipNameEncoding::OemCodePage : ZipNameEncoding::AnsiCodePage;
}

ZipDirectoryEntry Describe(const CentralEntry& entry, EntryName name) {
    return {.name = std::move(name.text),
            .encoding = name.utf8 ? ZipNameEncoding::Utf8 : LegacyEncoding(entry.madeBy),
            .size = entry.uncompressedSize,
            .crc32 = entry.crc,
            .packedSize = entry.compressedSize,
            .method = static_cast<std::uint16_t>(entry.method),
            .flags = static_cast<std::uint16_t>(entry.flags),
            .localHeaderOffset = entry.localHeaderOffset};
}

// The values of the ZIP64 extra field, which holds, in this order, those that did not fit their
// header: the first such field counts. Handed the fields of an entry one by one.
class Zip64Values {
public:
    // Takes the next field into entry; false once the ZIP64 field has been read.
    bool Take(CentralEntry& entry, std::uint32_t id, std::string_view values) {
        if (found_ || id != kZip64ExtraId) {
            return !found_;
        }
        found_ = true;
        const auto take = [&values](std::uint64_t& value, std::size_t width) {
            if (values.size() < width) {
                return false;
            }
            value = LittleEndian(values, 0, width);
            values.remove_prefix(width);
            return true;
        };
        std::uint64_t diskStart = entry.diskStart;
        whole_ = (entry.uncompressedSize != kAllOnes32 || take(entry.uncompressedSize, 8)) &&
                 (entry.compressedSize != kAllOnes32 || take(entry.compressedSize, 8)) &&
                 (entry.localHeaderOffset != kAllOnes32 || take(entry.localHeaderOffset, 8)) &&
                 (entry.diskStart != kAllOnes16 || take(diskStart, 4));
        entry.diskStart = static_cast<std::uint32_t>(diskStart);
        return false;
    }

    // False when one of the entry's values that did not fit is missing.
    [[nodiscard]] bool Whole(const CentralEntry& entry) const {
        const bool needed = entry.uncompressedSize == kAllOnes32 ||
                            entry.compressedSize == kAllOnes32 ||
                            entry.localHeaderOffset == kAllOnes32 || entry.diskStart == kAllOnes16;
        return whole_ && !(needed && !found_);
    }

private:
    bool found_ = false;
    bool whole_ = true;
};

// The entry's ZIP64 values applied and its Unicode Path kept, in one walk over its extra field;
// false when a ZIP64 value is missing.
bool ReadExtraFields(CentralEntry& entry) {
    Zip64Values zip64;
    UnicodePathSearch unicode(entry.name);
    WalkExtraFields(entry.extra, [&](std::uint32_t id, std::string_view field) {
        const bool zip64GoesOn = zip64.Take(entry, id, field);
        const bool unicodeGoesOn = unicode.Take(id, field);
        return zip64GoesOn || unicodeGoesOn;
    });
    entry.unicodePath = std::move(unicode).TakePath();
    return zip64.Whole(entry);
}

// Takes each entry the check has passed, with the bytes of its record in the central directory.
using CollectEntry = std::function<void(ZipDirectoryEntry entry, std::string_view record)>;

class Checker {
public:
    // Hands the entries to collect, when given, as it checks them; without localHeaders, the
    // local headers and packed data are taken to be as the directory says.
    explicit Checker(ArchiveBytes& archive, CollectEntry collect = {}, bool localHeaders = true)
        : archive_(archive), size_(archive.Size()), collect_(std::move(collect)),
          localHeaders_(localHeaders) {}

    // Where the central directory begins, once Defect has found it.
    [[nodiscard]] std::uint64_t DirectoryOffset() const { return directoryOffset_; }

    std::string Defect() {
        if (size_ == 0) {
            return "it is empty";
        }
        DirectoryEnd end;
        if (std::string defect = FindDirectoryEnd(end); !defect.empty()) {
            return defect;
        }
        if (end.offset > end.recordOffset || end.size != end.recordOffset - end.offset) {
            return "its central directory does not end where its end record begins (the file is "
                   "cut short or has bytes that do not belong to it)";
        }
        directoryOffset_ = end.offset;
        return CheckEntries(end);
    }

private:
    std::string FindDirectoryEnd(DirectoryEnd& end) {
        if (size_ < kEndRecordSize) {
            return "it is too short to be a zip archive";
        }
        // The record takes 22 bytes and its comment at most 65535, so the last 65557 bytes are
        // enough to find it; a smaller file is read whole.
        const std::uint64_t tailSize =
            std::min<std::uint64_t>(size_, kEndRecordSize + kMaxCommentSize);
        const std::string tail =
            archive_.Read(size_ - tailSize, static_cast<std::size_t>(tailSize));
        // The record is followed by its comment and nothing else; searching from the end finds the
        // record even when the comment happens to hold its signature.
        for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
            // at is never above tail.size() - 22, so the fixed fields can be read. The comment
            // length at byte 20 must lead exactly to the end of the file; a signature where it
            // does not is passed over.
            if (U32(tail, at) == kEndRecordSignature &&
                at + kEndRecordSize + U16(tail, at + 20) == tail.size()) {
                // Turns the place in the tail into one in the file: with 100000 bytes the tail
                // begins at 34443, so a record at 65535 in it lies at 99978.
                return ReadEndRecord(std::string_view(tail).substr(at), size_ - tailSize + at, end);
            }
        }
        return "it has no end record of a central directory (it is not a zip archive, or its end "
               "is missing)";
    }

    std::string ReadEndRecord(std::string_view record, std::uint64_t recordOffset,
                              DirectoryEnd& end) {
        const std::uint32_t disk = U16(record, 4);
        const std::uint32_t directoryDisk = U16(record, 6);
        if ((disk != 0 && disk != kAllOnes16) ||
            (directoryDisk != 0 && directoryDisk != kAllOnes16) ||
            U16(record, 8) != U16(record, 10)) {
            return "it is one part of an archive split over several files";
        }
        end = {U16(record, 10), U32(record, 12), U32(record, 16), recordOffset};
        if (recordOffset < kZip64LocatorSize) {
            return ClassicOnly(end);
        }
        // The unzip tool reads the ZIP64 end record whenever its locator stands right before the
        // end record, also when the end record holds values of its own, as zip tools write it for
        // an entry that comes from a stream.
        const std::string locator =
            archive_.Read(recordOffset - kZip64LocatorSize, kZip64LocatorSize);
        if (U32(locator, 0) != kZip64LocatorSignature ||
            (disk != kAllOnes16 && U32(locator, 16) != disk + 1)) {
            return ClassicOnly(end);
        }
        const std::uint64_t zip64Offset = U64(locator, 8);
        if (U32(locator, 4) != 0 || recordOffset - kZip64LocatorSize < kZip64EndRecordSize ||
            zip64Offset > recordOffset - kZip64LocatorSize - kZip64EndRecordSize) {
            return "its ZIP64 end records do not agree with the file";
        }
        const std::string zip64 = archive_.Read(zip64Offset, kZip64EndRecordSize);
        if (U32(zip64, 0) != kZip64EndRecordSignature || U32(zip64, 16) != 0 ||
            U32(zip64, 20) != 0 || U64(zip64, 24) != U64(zip64, 32)) {
            return "its ZIP64 end records do not agree with the file";
        }
        const DirectoryEnd zip64End{U64(zip64, 32), U64(zip64, 40), U64(zip64, 48), zip64Offset};
        if ((end.entries != kAllOnes16 && end.entries != zip64End.entries) ||
            (end.size != kAllOnes32 && end.size != zip64End.size) ||
            (end.offset != kAllOnes32 && end.offset != zip64End.offset)) {
            return "its ZIP64 end records do not agree with its end record";
        }
        end = zip64End;
        return {};
    }

    // An end record without ZIP64 end records: its values must be values.
    static std::string ClassicOnly(const DirectoryEnd& end) {
        if (end.entries == kAllOnes16 || end.size == kAllOnes32 || end.offset == kAllOnes32) {
            return "its ZIP64 end records are missing";
        }
        return {};
    }

    std::string CheckEntries(const DirectoryEnd& end) {
        const std::string directory = archive_.Read(end.offset, static_cast<std::size_t>(end.size));
        std::size_t at = 0;
        for (std::uint64_t index = 0; index < end.entries; ++index) {
            const std::size_t recordStart = at;
            CentralEntry entry;
            if (!ReadCentralEntry(directory, at, entry)) {
                return "its central directory is damaged or holds fewer entries than its end "
                       "record counts";
            }
            EntryName name = ReadName(entry.name, entry.unicodePath, entry.flags);
            if (entry.localHeaderOffset > end.offset) {
                return "the data of \"" + std::string(entry.name) + "\" is missing or damaged";
            }
            if (std::string defect =
                    localHeaders_ ? LocalHeaderDefect(entry, name, end.offset) : std::string();
                !defect.empty()) {
                return defect;
            }
            if (collect_) {
                collect_(Describe(entry, std::move(name)),
                         std::string_view(directory).substr(recordStart, at - recordStart));
            }
        }
        if (at != directory.size()) {
            return "its central directory holds more than its end record counts";
        }
        return {};
    }

    // Reads the entry at `at` and moves past it; false when it is not a whole entry.
    static bool ReadCentralEntry(std::string_view directory, std::size_t& at, CentralEntry& entry) {
        if (directory.size() - at < kCentralHeaderSize ||
            U32(directory, at) != kCentralHeaderSignature) {
            return false;
        }
        const std::size_t nameSize = U16(directory, at + 28);
        const std::size_t extraSize = U16(directory, at + 30);
        const std::size_t commentSize = U16(directory, at + 32);
        const std::size_t entrySize = kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (directory.size() - at < entrySize) {
            return false;
        }
        entry.name = directory.substr(at + kCentralHeaderSize, nameSize);
        entry.extra = directory.substr(at + kCentralHeaderSize + nameSize, extraSize);
        entry.madeBy = U16(directory, at + 4);
        entry.flags = U16(directory, at + 8);
        entry.method = U16(directory, at + 10);
        entry.crc = U32(directory, at + 16);
        entry.compressedSize = U32(directory, at + 20);
        entry.uncompressedSize = U32(directory, at + 24);
        entry.diskStart = U16(directory, at + 34);
        entry.localHeaderOffset = U32(directory, at + 42);
        at += entrySize;
        return ReadExtraFields(entry) && entry.diskStart == 0;
    }

    // Why the entry's local header does not fit the directory: it must be where the directory
    // says, give the same name (the unzip tool writes the entry under the local header's), and
    // be followed by the packed data, all before the directory begins.
    std::string LocalHeaderDefect(const CentralEntry& entry, const EntryName& name,
                                  std::uint64_t directoryOffset) {
        std::string damaged =
            "the data of \"" + std::string(entry.name) + "\" is missing or damaged";
        if (entry.localHeaderOffset > directoryOffset ||
            directoryOffset - entry.localHeaderOffset < kLocalHeaderFixedSize) {
            return damaged;
        }
        // The local header usually repeats the directory's name and extra field: one read.
        const std::uint64_t room = directoryOffset - entry.localHeaderOffset;
        std::string header = archive_.Read(
            entry.localHeaderOffset,
            static_cast<std::size_t>(std::min<std::uint64_t>(
                room, kLocalHeaderFixedSize + entry.name.size() + entry.extra.size())));
        if (U32(header, 0) != kLocalHeaderSignature) {
            return damaged;
        }
        const std::size_t nameSize = U16(header, 26);
        const std::size_t extraSize = U16(header, 28);
        const std::uint64_t headerSize = kLocalHeaderFixedSize + nameSize + extraSize;
        if (headerSize > room || room - headerSize < entry.compressedSize) {
            return damaged;
        }
        if (header.size() < headerSize) {
            header = archive_.Read(entry.localHeaderOffset, static_cast<std::size_t>(headerSize));
        }
        const std::string_view local(header);
        const std::string_view localName = local.substr(kLocalHeaderFixedSize, nameSize);
        if (ReadName(
                localName,
                UnicodePath(local.substr(kLocalHeaderFixedSize + nameSize, extraSize), localName),
                entry.flags) != name) {
            return "the local header of \"" + std::string(entry.name) + "\" gives it another name";
        }
        return {};
    }

    ArchiveBytes& archive_;
    std::uint64_t size_;
    CollectEntry collect_;
    bool localHeaders_;
    std::uint64_t directoryOffset_ = 0;
};

} // namespace

std::string ZipArchiveDefect(ArchiveBytes& archive) {
    // The text is a clause about the archive, such as "it is empty", so a caller can put it after
    // words of its own, as ZipDirectoryEntries does.
    return Checker(archive).Defect();
}

std::vector<ZipDirectoryEntry> ZipDirectoryEntries(ArchiveBytes& archive) {
    std::vector<ZipDirectoryEntry> entries;
    Checker checker(archive, [&entries](ZipDirectoryEntry entry, std::string_view /*record*/) {
        entries.push_back(std::move(entry));
    });
    if (const std::string defect = checker.Defect(); !defect.empty()) {
        throw NotWholeZipArchive(defect);
    }
    return entries;
}

ZipDirectory ZipDirectoryWithoutData(ArchiveBytes& archive) {
    ZipDirectory directory;
    Checker checker(
        archive,
        [&directory](ZipDirectoryEntry entry, std::string_view /*record*/) {
            directory.entries.push_back(std::move(entry));
        },
        false);
    if (const std::string defect = checker.Defect(); !defect.empty()) {
        throw NotWholeZipArchive(defect);
    }
    directory.offset = checker.DirectoryOffset();
    return directory;
}

ZipDirectoryWithRecords ZipDirectoryRecords(ArchiveBytes& archive) {
    ZipDirectoryWithRecords directory;
    Checker checker(archive, [&directory](ZipDirectoryEntry entry, std::string_view record) {
        directory.records.push_back({std::move(entry), std::string(record)});
    });
    if (const std::string defect = checker.Defect(); !defect.empty()) {
        throw NotWholeZipArchive(defect);
    }
    directory.offset = checker.DirectoryOffset();
    return directory;
}
