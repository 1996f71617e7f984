/*
 * Checks the structure of a zip archive, starting from its end, and can list its entries on the
 * way. The end record, or the ZIP64 records it defers to, gives the place, size and entry count of
 * the central directory. The directory is then read whole and walked entry by entry, and each
 * entry is matched against its local header. The first mismatch ends the check with a text that
 * says what is wrong; an empty text means that none was found. Entry data is neither unpacked nor
 * compared with its checksum.
 */
#include "lookup/zip_archive_check.h"

#include "lookup/crc32.h"
#include "platform/exception.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

// The record and header sizes here count only the fixed part, signature included; names, extra
// fields and comments come on top.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xffff;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kUnicodePathExtraId = 0x7075;
constexpr std::uint32_t kUtf8NameFlag = 1U << 11U;

std::uint64_t LittleEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    // Goes from the highest byte down, so the bytes 50 4b 03 04 give 0x04034b50. Nothing is
    // checked here: the caller must know that offset + width lies within bytes.
    for (std::size_t index = width; index > 0; --index) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[offset + index - 1]);
    }
    return value;
}

std::uint32_t U16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LittleEndian(bytes, offset, 2));
}

std::uint32_t U32(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(LittleEndian(bytes, offset, 4));
}

std::uint64_t U64(std::string_view bytes, std::size_t offset) {
    return LittleEndian(bytes, offset, 8);
}

// Where the central directory lies and what it should hold, as the end records say.
struct DirectoryEnd {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t recordOffset = 0; // where the directory must end: the first of the end records
};

// One entry of the central directory, with its ZIP64 values applied.
struct CentralEntry {
    // Both views point into the directory text that CheckEntries holds, so an entry must not
    // outlive that text.
    std::string_view name;
    std::string_view extra;
    std::uint32_t flags = 0;
    std::uint32_t madeBy = 0; // the host system in the high byte, its zip version in the low one
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
};

// The UTF-8 name of an Info-ZIP Unicode Path field, when the field stands for this very name: a
// program that renamed the entry without knowing the field leaves a checksum that no longer fits.
std::optional<std::string> UnicodePath(std::string_view extra, std::string_view name) {
    // The size check in the loop comes before the step, so at never passes the end and the
    // unsigned subtraction cannot wrap. One to three bytes left over are ignored.
    for (std::size_t at = 0; extra.size() - at >= 4;) {
        const std::uint32_t id = U16(extra, at);
        const std::size_t size = U16(extra, at + 2);
        if (extra.size() - at - 4 < size) {
            return std::nullopt;
        }
        const std::string_view field = extra.substr(at + 4, size);
        // The field holds a version byte, the four-byte CRC-32 of the plain name, then the UTF-8
        // name from byte 5 on. The size test must come first, as it covers the reads after it. A
        // field that does not fit is skipped and the search goes on.
        if (id == kUnicodePathExtraId && field.size() >= 5 && field[0] == 1 &&
            U32(field, 1) == Crc32(name)) {
            return std::string(field.substr(5));
        }
        at += 4 + size;
    }
    return std::nullopt;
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

ZipDirectoryEntry Describe(const CentralEntry& entry) {
    // The flag is asked first, then the Unicode Path field; the code page is the last resort. The
    // name is copied because the result outlives the directory text.
    if ((entry.flags & kUtf8NameFlag) != 0) {
        return {std::string(entry.name), ZipNameEncoding::Utf8, entry.uncompressedSize};
    }
    if (std::optional<std::string> unicode = UnicodePath(entry.extra, entry.name)) {
        return {std::move(*unicode), ZipNameEncoding::Utf8, entry.uncompressedSize};
    }
    return {std::string(entry.name), LegacyEncoding(entry.madeBy), entry.uncompressedSize};
}

// Keeps a reference to the archive and a pointer to the list, so both must outlive it. The size is
// taken once, and every offset is judged by it, so the archive must not change during the check.
// After a defect the list may hold the entries that came before it.
class Checker {
public:
    // Collects the entries into entries, when given, as it checks them.
    explicit Checker(ArchiveBytes& archive, std::vector<ZipDirectoryEntry>* entries = nullptr)
        : archive_(archive), size_(archive.Size()), entries_(entries) {}

    std::string Defect() {
        if (size_ == 0) {
            return "it is empty";
        }
        DirectoryEnd end;
        if (std::string defect = FindDirectoryEnd(end); !defect.empty()) {
            return defect;
        }
        // The first test keeps the subtraction from wrapping. With offset 1000 and size 200 the
        // end record must begin at 1200; 50 foreign bytes in front of the archive move it to 1250,
        // and the check fails. Passing also limits end.size to the file's own length before
        // CheckEntries reads that much.
        if (end.offset > end.recordOffset || end.size != end.recordOffset - end.offset) {
            return "its central directory does not end where its end record begins (the file is "
                   "cut short or has bytes that do not belong to it)";
        }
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
        // Bytes 4 and 6 are disk numbers, 8 and 10 the entry counts of this disk and of the whole
        // archive. In a single file the numbers are zero and the counts agree.
        if (U16(record, 4) != 0 || U16(record, 6) != 0 || U16(record, 8) != U16(record, 10)) {
            return "it is one part of an archive split over several files";
        }
        end = {U16(record, 10), U32(record, 12), U32(record, 16), recordOffset};
        // A field filled with ones says that its value is in the ZIP64 record. One such field is
        // enough, and all three values are then taken from there.
        const bool inZip64 =
            end.entries == 0xffff || end.size == 0xffffffff || end.offset == 0xffffffff;
        if (!inZip64) {
            return {};
        }
        // Leaves room for the locator directly before the end record and for the ZIP64 record
        // before that, so the subtractions below cannot wrap.
        if (recordOffset < kZip64LocatorSize + kZip64EndRecordSize) {
            return "its ZIP64 end records are missing";
        }
        const std::string locator =
            archive_.Read(recordOffset - kZip64LocatorSize, kZip64LocatorSize);
        if (U32(locator, 0) != kZip64LocatorSignature) {
            return "its ZIP64 end records are missing";
        }
        const std::uint64_t zip64Offset = U64(locator, 8);
        // The ZIP64 record must lie whole before the locator: with the end record at 1000, it may
        // begin at 924 at the latest.
        if (U32(locator, 4) != 0 || U32(locator, 16) != 1 ||
            zip64Offset > recordOffset - kZip64LocatorSize - kZip64EndRecordSize) {
            return "its ZIP64 end records do not agree with the file";
        }
        const std::string zip64 = archive_.Read(zip64Offset, kZip64EndRecordSize);
        if (U32(zip64, 0) != kZip64EndRecordSignature || U32(zip64, 16) != 0 ||
            U32(zip64, 20) != 0 || U64(zip64, 24) != U64(zip64, 32)) {
            return "its ZIP64 end records do not agree with the file";
        }
        // The ZIP64 record is now the first of the end records, so Defect expects the directory to
        // end there and not at the plain end record.
        end = {U64(zip64, 32), U64(zip64, 40), U64(zip64, 48), zip64Offset};
        return {};
    }

    std::string CheckEntries(const DirectoryEnd& end) {
        const std::string directory = archive_.Read(end.offset, static_cast<std::size_t>(end.size));
        std::size_t at = 0;
        // The count may be any 64-bit number, but each entry takes at least 46 bytes, so the loop
        // stops at the latest when the directory runs out.
        for (std::uint64_t index = 0; index < end.entries; ++index) {
            CentralEntry entry;
            if (!ReadCentralEntry(directory, at, entry)) {
                return "its central directory is damaged or holds fewer entries than its end "
                       "record counts";
            }
            if (!LocalDataFits(entry, end.offset)) {
                return "the data of \"" + std::string(entry.name) + "\" is missing or damaged";
            }
            if (entries_ != nullptr) {
                entries_->push_back(Describe(entry));
            }
        }
        // With a count of zero, at is still 0 and the directory must be empty.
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
        // At most 46 + 3 * 65535 = 196651, so the sum cannot overflow.
        const std::size_t entrySize = kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (directory.size() - at < entrySize) {
            return false;
        }
        entry.name = directory.substr(at + kCentralHeaderSize, nameSize);
        entry.madeBy = U16(directory, at + 4);
        entry.flags = U16(directory, at + 8);
        entry.uncompressedSize = U32(directory, at + 24);
        entry.compressedSize = U32(directory, at + 20);
        entry.localHeaderOffset = U32(directory, at + 42);
        // 0xffff defers the disk number to the ZIP64 extra field and is let through; any other
        // number but 0 points to another part of a split archive.
        const bool diskStartInZip64 = U16(directory, at + 34) == 0xffff;
        if (!diskStartInZip64 && U16(directory, at + 34) != 0) {
            return false;
        }
        entry.extra = directory.substr(at + kCentralHeaderSize + nameSize, extraSize);
        // Moves on before the ZIP64 values are applied, as the entry has its own view of the extra
        // field. If that step then fails, at no longer matters, because CheckEntries stops.
        at += entrySize;
        if (entry.uncompressedSize != 0xffffffff && entry.compressedSize != 0xffffffff &&
            entry.localHeaderOffset != 0xffffffff) {
            return true;
        }
        return ApplyZip64Extra(entry);
    }

    // The ZIP64 extra field holds, in this order, the values that did not fit their headers.
    static bool ApplyZip64Extra(CentralEntry& entry) {
        const std::string_view extra = entry.extra;
        for (std::size_t at = 0; extra.size() - at >= 4;) {
            const std::uint32_t id = U16(extra, at);
            const std::size_t size = U16(extra, at + 2);
            if (extra.size() - at - 4 < size) {
                return false;
            }
            if (id == kZip64ExtraId) {
                std::string_view values = extra.substr(at + 4, size);
                const auto take = [&values](std::uint64_t& value) {
                    if (values.size() < 8) {
                        return false;
                    }
                    value = U64(values, 0);
                    values.remove_prefix(8);
                    return true;
                };
                // Only the values marked in the header are present, so the order of these tests
                // decides which bytes each one gets. If just the compressed size and the offset
                // are marked, the first eight bytes are the size and the next eight the offset. A
                // field too short for them fails the entry.
                return (entry.uncompressedSize != 0xffffffff || take(entry.uncompressedSize)) &&
                       (entry.compressedSize != 0xffffffff || take(entry.compressedSize)) &&
                       (entry.localHeaderOffset != 0xffffffff || take(entry.localHeaderOffset));
            }
            at += 4 + size;
        }
        // A value was marked as being in the ZIP64 field, but there is no such field.
        return false;
    }

    // Whether the entry's local header is where the directory says and its data ends before the
    // directory begins.
    bool LocalDataFits(const CentralEntry& entry, std::uint64_t directoryOffset) {
        // The comparison comes first so that the subtraction cannot wrap; together they keep the
        // header read below in front of the directory.
        if (entry.localHeaderOffset > directoryOffset ||
            directoryOffset - entry.localHeaderOffset < kLocalHeaderSize) {
            return false;
        }
        const std::string header = archive_.Read(entry.localHeaderOffset, kLocalHeaderSize);
        // The lengths come from the local header, as its extra field may differ from the
        // directory's. A header at 100 with an 8-byte name puts the data at 138; a directory at
        // 500 then leaves room for 362 bytes. More room than needed is fine, since other entries
        // may follow.
        const std::uint64_t dataOffset =
            entry.localHeaderOffset + kLocalHeaderSize + U16(header, 26) + U16(header, 28);
        return U32(header, 0) == kLocalHeaderSignature && dataOffset <= directoryOffset &&
               directoryOffset - dataOffset >= entry.compressedSize;
    }

    ArchiveBytes& archive_;
    std::uint64_t size_;
    std::vector<ZipDirectoryEntry>* entries_;
};

} // namespace

std::string ZipArchiveDefect(ArchiveBytes& archive) {
    // The text is a clause about the archive, such as "it is empty", so a caller can put it after
    // words of its own, as ZipDirectoryEntries does.
    return Checker(archive).Defect();
}

std::vector<ZipDirectoryEntry> ZipDirectoryEntries(ArchiveBytes& archive) {
    std::vector<ZipDirectoryEntry> entries;
    // The check fills the list as it goes. A defect throws and drops what was collected, so the
    // caller gets the whole directory, in its own order, or nothing.
    if (const std::string defect = Checker(archive, &entries).Defect(); !defect.empty()) {
        throw Exception("The package is not a whole zip archive: " + defect);
    }
    return entries;
}
