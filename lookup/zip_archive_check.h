#pragma once

#include "platform/exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Random access to the bytes of an archive: the check reads only its end and its directory, never
// the packed data, so its cost does not grow with the size of the package.
class ArchiveBytes {
public:
    ArchiveBytes() = default;
    ArchiveBytes(const ArchiveBytes&) = delete;
    ArchiveBytes& operator=(const ArchiveBytes&) = delete;
    ArchiveBytes(ArchiveBytes&&) = delete;
    ArchiveBytes& operator=(ArchiveBytes&&) = delete;
    virtual ~ArchiveBytes() = default;

    [[nodiscard]] virtual std::uint64_t Size() = 0;
    // Exactly length bytes from offset; the check asks only for bytes within Size().
    [[nodiscard]] virtual std::string Read(std::uint64_t offset, std::size_t length) = 0;
};

// The bytes of an archive held in memory, for tests. It refers to the text, which must outlive it.
class StringArchiveBytes : public ArchiveBytes {
public:
    explicit StringArchiveBytes(std::string_view bytes) : bytes_(bytes) {}
    StringArchiveBytes(std::string&&) = delete;

    [[nodiscard]] std::uint64_t Size() override { return bytes_.size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        return std::string(bytes_.substr(static_cast<std::size_t>(offset), length));
    }

private:
    std::string_view bytes_;
};

// What makes the bytes something other than one whole zip archive, or the empty text when they
// are one: the end record of the central directory sits at the very end, the central directory
// ends right where that record (or the ZIP64 end record, whenever its locator precedes the end
// record) begins and holds as many entries as the records count, and every entry's local header
// gives the entry's name and lies, with its packed data, before the central directory.
// A download cut short, an error page or an empty body fails this; damage inside the packed data
// does not (the unzip tool finds that by the checksums).
[[nodiscard]] std::string ZipArchiveDefect(ArchiveBytes& archive);

// How the unzip tool reads the name of an entry.
enum class ZipNameEncoding : std::uint8_t {
    Utf8,         // marked as UTF-8, or given in UTF-8 by an Info-ZIP Unicode Path field
    OemCodePage,  // the system's OEM code page: made on a DOS-like system
    AnsiCodePage, // the system's ANSI code page: made on any other system
};

// One entry of an archive's central directory, by the name the unzip tool gives it, with what the
// directory says of its data (the ZIP64 values where the header's own did not fit).
struct ZipDirectoryEntry {
    std::string name; // the parts separated by "/"; a directory's name ends in "/"
    ZipNameEncoding encoding = ZipNameEncoding::Utf8;
    std::uint64_t size = 0; // unpacked
    std::uint32_t crc32 = 0;
    std::uint64_t packedSize = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint64_t localHeaderOffset = 0;

    [[nodiscard]] bool IsDirectory() const { return name.ends_with('/'); }
    bool operator==(const ZipDirectoryEntry&) const = default;
};

// The bytes are not one whole zip archive; the message is "The package is not a whole zip archive:
// " and the defect.
class NotWholeZipArchive : public Exception {
public:
    explicit NotWholeZipArchive(const std::string& defect)
        : Exception("The package is not a whole zip archive: " + defect), defect_(defect) {}

    [[nodiscard]] const std::string& Defect() const noexcept { return defect_; }

private:
    std::string defect_;
};

// The entries of the archive in the order of its central directory, read by the same rules as
// ZipArchiveDefect; NotWholeZipArchive when it is not one whole zip archive.
[[nodiscard]] std::vector<ZipDirectoryEntry> ZipDirectoryEntries(ArchiveBytes& archive);

// The central directory of an archive whose packed data is not at hand (only its end is): where
// it begins and its entries, read by the same rules as ZipDirectoryEntries but for the local
// headers, which are taken to be where the directory says. NotWholeZipArchive when the end records
// or the directory break those rules.
struct ZipDirectory {
    std::uint64_t offset = 0;
    std::vector<ZipDirectoryEntry> entries;
};

[[nodiscard]] ZipDirectory ZipDirectoryWithoutData(ArchiveBytes& archive);

// One entry of an archive's central directory with the bytes of its record there: the fixed
// header, the name, the extra field and the comment, as the archive holds them.
struct ZipDirectoryRecord {
    ZipDirectoryEntry entry;
    std::string bytes;
};

// The central directory of an archive, read by the same rules as ZipDirectoryEntries: where it
// begins and its entries with their records, in its order. NotWholeZipArchive when the archive is
// not one whole zip archive.
struct ZipDirectoryWithRecords {
    std::uint64_t offset = 0;
    std::vector<ZipDirectoryRecord> records;
};

[[nodiscard]] ZipDirectoryWithRecords ZipDirectoryRecords(ArchiveBytes& archive);
