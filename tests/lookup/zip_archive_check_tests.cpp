#include "lookup/crc32.h"
#include "lookup/zip_archive_check.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::MakeZip;

std::string Defect(const std::string& bytes) {
    StringArchiveBytes archive(bytes);
    return ZipArchiveDefect(archive);
}

// Zip fields are little-endian, so the low byte comes first: U32(0x04034b50) built from two of
// these gives the bytes 50 4b 03 04, which begin with PK. The brace list keeps zero bytes, which a
// C string would end at.
std::string U16(std::uint32_t value) {
    return {static_cast<char>(value & 0xffU), static_cast<char>((value >> 8U) & 0xffU)};
}
std::string U32(std::uint32_t value) {
    return U16(value & 0xffffU) + U16(value >> 16U);
}
// The cast keeps the low 32 bits, which are written before the high half.
std::string U64(std::uint64_t value) {
    return U32(static_cast<std::uint32_t>(value)) + U32(static_cast<std::uint32_t>(value >> 32U));
}

// The contents are 3000, 0 and 13 bytes long; the directory listing test expects these sizes.
const std::string kPackage = MakeZip(
    {{"trolvik.exe", std::string(3000, 'x')}, {"data/", ""}, {"changes.log", "r988 | dev1\r\n"}});

// One stored entry whose sizes and offset are all in ZIP64 fields, as tools write archives past
// 4 GB: the layout the check must read for very large packages.
std::string Zip64Archive(std::uint64_t locatedRecordShift = 0) {
    const std::string name = "a.txt";
    const std::string content = "hello";
    // A size of ffffffff tells the reader to look in the extra field. That field is 20 bytes: id
    // 1, a data length of 16, and two 8-byte sizes of 5. The header, name, extra field and content
    // take 30 + 5 + 20 + 5 = 60 bytes, so the directory starts at 60.
    std::string archive = U32(0x04034b50) + U16(45) + U16(0) + U16(0) + U32(0) + U32(0) +
                          U32(0xffffffff) + U32(0xffffffff) + U16(5) + U16(20) + name + U16(1) +
                          U16(16) + U64(5) + U64(5) + content;
    const std::uint64_t directoryOffset = archive.size();
    // The directory entry also moves its header offset to the extra field, which grows to 4 + 24 =
    // 28 bytes. The order is fixed: both sizes, then the offset 0.
    archive += U32(0x02014b50) + U16(45) + U16(45) + U16(0) + U16(0) + U32(0) + U32(0) +
               U32(0xffffffff) + U32(0xffffffff) + U16(5) + U16(28) + U16(0) + U16(0) + U16(0) +
               U32(0) + U32(0xffffffff) + name + U16(1) + U16(24) + U64(5) + U64(5) + U64(0);
    const std::uint64_t directorySize = archive.size() - directoryOffset;
    const std::uint64_t recordOffset = archive.size();
    // The length 44 leaves out the signature and the length field itself: 56 - 12 = 44.
    archive += U32(0x06064b50) + U64(44) + U16(45) + U16(45) + U32(0) + U32(0) + U64(1) + U64(1) +
               U64(directorySize) + U64(directoryOffset);
    // The shift changes only where the locator points. With 1 it names offset 140 while the record
    // stays at 139, so the two disagree.
    archive += U32(0x07064b50) + U32(0) + U64(recordOffset + locatedRecordShift) + U32(1);
    // The all-ones counts, size and offset send a reader to the ZIP64 record for the real values.
    archive += U32(0x06054b50) + U16(0) + U16(0) + U16(0xffff) + U16(0xffff) + U32(0xffffffff) +
               U32(0xffffffff) + U16(0);
    return archive;
}

// Written by Info-ZIP zip 3.0 for "echo hello | zip s.zip -": the entry "-" came from a stream, so
// the local header gives its sizes in a ZIP64 field and the archive ends with the ZIP64 end
// records, although the end record before them holds real values.
const std::string kStreamInput("\x50\x4b\x03\x04\x2d\x00\x00\x00\x00\x00\x15\xb8\x21\x5e\x20\x30"
                               "\x3a\x36\xff\xff\xff\xff\xff\xff"
                               "\xff\xff\x01\x00\x14\x00\x2d\x01\x00\x10\x00\x06\x00\x00\x00\x00"
                               "\x00\x00\x00\x06\x00\x00\x00\x00"
                               "\x00\x00\x00\x68\x65\x6c\x6c\x6f\x0a\x50\x4b\x01\x02\x1e\x03\x2d"
                               "\x00\x00\x00\x00\x00\x15\xb8\x21"
                               "\x5e\x20\x30\x3a\x36\x06\x00\x00\x00\x06\x00\x00\x00\x01\x00\x00"
                               "\x00\x00\x00\x00\x00\x01\x00\x00"
                               "\x00\x80\x11\x00\x00\x00\x00\x2d\x50\x4b\x06\x06\x2c\x00\x00\x00"
                               "\x00\x00\x00\x00\x1e\x03\x2d\x00"
                               "\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00"
                               "\x01\x00\x00\x00\x00\x00\x00\x00"
                               "\x2f\x00\x00\x00\x00\x00\x00\x00\x39\x00\x00\x00\x00\x00\x00\x00"
                               "\x50\x4b\x06\x07\x00\x00\x00\x00"
                               "\x68\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x50\x4b\x05\x06"
                               "\x00\x00\x00\x00\x01\x00\x01\x00"
                               "\x2f\x00\x00\x00\x39\x00\x00\x00\x00\x00",
                               202);

// The same with "zip -fz": the central header's size in a ZIP64 field too, and the directory's
// offset all ones in the end record.
const std::string kForcedZip64StreamInput(
    "\x50\x4b\x03\x04\x2d\x00\x00\x00\x00\x00\x15\xb8\x21\x5e\x20\x30\x3a\x36\xff\xff\xff\xff\xff"
    "\xff"
    "\xff\xff\x01\x00\x14\x00\x2d\x01\x00\x10\x00\x06\x00\x00\x00\x00\x00\x00\x00\x06\x00\x00\x00"
    "\x00"
    "\x00\x00\x00\x68\x65\x6c\x6c\x6f\x0a\x50\x4b\x01\x02\x1e\x03\x2d\x00\x00\x00\x00\x00\x15\xb8"
    "\x21"
    "\x5e\x20\x30\x3a\x36\x06\x00\x00\x00\xff\xff\xff\xff\x01\x00\x0c\x00\x00\x00\x00\x00\x01\x00"
    "\x00"
    "\x00\x80\x11\x00\x00\x00\x00\x2d\x01\x00\x08\x00\x06\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x06"
    "\x06"
    "\x2c\x00\x00\x00\x00\x00\x00\x00\x1e\x03\x2d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00"
    "\x00"
    "\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x3b\x00\x00\x00\x00\x00\x00\x00\x39\x00\x00"
    "\x00"
    "\x00\x00\x00\x00\x50\x4b\x06\x07\x00\x00\x00\x00\x74\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00"
    "\x00"
    "\x50\x4b\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00\x3b\x00\x00\x00\xff\xff\xff\xff\x00\x00",
    214);

// "echo hello | zip - - | cat": written to a pipe, so the entry is deflated and its sizes follow it
// in a data descriptor; no ZIP64 end records.
const std::string kStreamOutput("\x50\x4b\x03\x04\x2d\x00\x08\x00\x08\x00\x36\xb9\x21\x5e\x00\x00"
                                "\x00\x00\xff\xff\xff\xff\xff\xff"
                                "\xff\xff\x01\x00\x14\x00\x2d\x01\x00\x10\x00\x00\x00\x00\x00\x00"
                                "\x00\x00\x00\x00\x00\x00\x00\x00"
                                "\x00\x00\x00\xcb\x48\xcd\xc9\xc9\xe7\x02\x00\x50\x4b\x07\x08\x20"
                                "\x30\x3a\x36\x08\x00\x00\x00\x00"
                                "\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x01\x02\x1e"
                                "\x03\x2d\x00\x08\x00\x08\x00\x36"
                                "\xb9\x21\x5e\x20\x30\x3a\x36\x08\x00\x00\x00\x06\x00\x00\x00\x01"
                                "\x00\x00\x00\x00\x00\x00\x00\x01"
                                "\x00\x00\x00\x80\x11\x00\x00\x00\x00\x2d\x50\x4b\x05\x06\x00\x00"
                                "\x00\x00\x01\x00\x01\x00\x2f\x00"
                                "\x00\x00\x53\x00\x00\x00\x00\x00",
                                152);

// The bytes with those at offset replaced by replacement.
std::string Patched(std::string bytes, std::size_t offset, const std::string& replacement) {
    std::ranges::copy(replacement, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// Where the end record begins: 22 bytes before the end of an archive without a comment.
std::size_t EndRecordOffset(const std::string& archive) {
    return archive.size() - 22;
}

// The archive with its end record's comment set to comment.
std::string WithComment(const std::string& archive, const std::string& comment) {
    // The last two bytes are taken to be the comment length, so the archive must not have a
    // comment yet. For "nightly r988" they become 0c 00, followed by the 12 characters.
    return archive.substr(0, archive.size() - 2) + U16(static_cast<std::uint32_t>(comment.size())) +
           comment;
}

struct ArchiveCase {
    const char* name;
    // A function, so that the bytes are built when the test runs and not when the table is set up.
    std::function<std::string()> bytes;
    const char* defect; // a part of the expected text; empty for a sound archive
};

// GoogleTest finds this overload through the namespace of the type and prints the row's name
// instead of its raw bytes.
void PrintTo(const ArchiveCase& row, std::ostream* out) {
    *out << row.name;
}

class ZipArchiveCheckTest : public testing::TestWithParam<ArchiveCase> {};

TEST_P(ZipArchiveCheckTest, NamesWhatIsWrong) {
    const std::string defect = Defect(GetParam().bytes());
    // Every text contains the empty string, so HasSubstr alone would let a sound row pass with any
    // defect.
    if (*GetParam().defect == '\0') {
        EXPECT_EQ(defect, "");
    } else {
        EXPECT_THAT(defect, testing::HasSubstr(GetParam().defect));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ZipArchiveCheckTest,
    testing::Values(
        ArchiveCase{"Sound", [] { return kPackage; }, ""},
        ArchiveCase{"NoEntries", [] { return MakeZip({}); }, ""},
        ArchiveCase{"Commented", [] { return WithComment(kPackage, "nightly r988"); }, ""},
        ArchiveCase{"CommentHoldingAnEndSignature",
                    [] { return WithComment(kPackage, "PK\x05\x06 and more"); }, ""},
        ArchiveCase{"Zip64", [] { return Zip64Archive(); }, ""},
        ArchiveCase{"StreamInput", [] { return kStreamInput; }, ""},
        ArchiveCase{"ForcedZip64StreamInput", [] { return kForcedZip64StreamInput; }, ""},
        ArchiveCase{"StreamOutput", [] { return kStreamOutput; }, ""},
        ArchiveCase{"Zip64RecordsOfOurWriter",
                    [] {
                        return MakeZip({{.name = "a.txt", .content = "hello", .fromStream = true},
                                        {"data/", ""}},
                                       test_support::ZipEnd::Zip64Records);
                    },
                    ""},
        ArchiveCase{"Zip64RecordsCountingOtherwiseThanTheEndRecord",
                    [] {
                        // The ZIP64 record's count of entries on this disk and in all.
                        return Patched(Patched(kStreamInput, 0x68 + 24, U64(2)), 0x68 + 32, U64(2));
                    },
                    "ZIP64 end records do not agree with its end record"},
        ArchiveCase{"EndRecordOfZip64WithoutTheirLocator",
                    [] {
                        return Patched(kForcedZip64StreamInput,
                                       EndRecordOffset(kForcedZip64StreamInput) - 20, "XXXX");
                    },
                    "ZIP64 end records are missing"},
        ArchiveCase{"Zip64LocatorOfAnotherDiskCount",
                    [] {
                        // Not a locator of this archive: the end record is read alone.
                        return Patched(kStreamInput, EndRecordOffset(kStreamInput) - 4, U32(2));
                    },
                    "does not end where its end record begins"},
        ArchiveCase{"Zip64EntryWithoutItsZip64Field",
                    [] {
                        // The central header's extra field renamed to an unknown one.
                        return Patched(kForcedZip64StreamInput, 0x68, U16(0x9999));
                    },
                    "central directory is damaged"},
        // The unzip tool would write the first entry's data a second time, a zip bomb's trick.
        ArchiveCase{"EntrySharingAnotherEntrysLocalHeader",
                    [] {
                        std::string shared = MakeZip({{"trolvik.exe", "MZ"}, {"copy.exe", "MZ"}});
                        const std::size_t lastCentralHeader =
                            shared.rfind(std::string("PK\x01\x02", 4));
                        return Patched(shared, lastCentralHeader + 42, U32(0));
                    },
                    "the local header of \"copy.exe\" gives it another name"},
        ArchiveCase{"LocalHeaderOfAnotherName",
                    [] {
                        std::string renamed = MakeZip({{"data/a.txt", "x"}});
                        renamed[30 + 5] = 'b';
                        return renamed;
                    },
                    "the local header of \"data/a.txt\" gives it another name"},
        ArchiveCase{"Empty", [] { return std::string(); }, "it is empty"},
        ArchiveCase{"ShorterThanAnEndRecord", [] { return std::string("PK\x05\x06"); },
                    "too short"},
        ArchiveCase{"ErrorPage",
                    [] {
                        return std::string("<!DOCTYPE html><html><head><title>Sign in to the "
                                           "network</title></head><body></body></html>\n");
                    },
                    "no end record"},
        ArchiveCase{"CutInItsCommentOrEndRecord",
                    [] {
                        const std::string commented = WithComment(kPackage, "nightly r988");
                        return commented.substr(0, commented.size() - 3);
                    },
                    "no end record"},
        ArchiveCase{"TrailingBytes", [] { return kPackage + "\r\n"; }, "no end record"},
        ArchiveCase{"BytesBeforeIt", [] { return "MZ stub" + kPackage; },
                    "does not end where its end record begins"},
        ArchiveCase{"LaterHalfOnly", [] { return kPackage.substr(kPackage.size() / 2); },
                    "does not end where its end record begins"},
        ArchiveCase{"EntryDataOverwritten",
                    [] {
                        std::string damaged = kPackage;
                        damaged.replace(0, 4, "XXXX");
                        return damaged;
                    },
                    "the data of \"trolvik.exe\" is missing or damaged"},
        ArchiveCase{"SplitOverSeveralFiles",
                    [] {
                        std::string split = kPackage;
                        split[split.size() - 22 + 4] = 1;
                        return split;
                    },
                    "several files"},
        ArchiveCase{"Zip64LocatorAstray", [] { return Zip64Archive(1); },
                    "ZIP64 end records do not agree"}),
    test_support::CaseName());

// A download cut short ends anywhere: no prefix of a package passes for a whole one.
TEST(ZipArchiveCheckCutTest, EveryPrefixOfAPackageIsDefective) {
    for (const std::string& archive : {kPackage, Zip64Archive(), kStreamInput}) {
        for (std::size_t size = 0; size < archive.size(); ++size) {
            EXPECT_NE(Defect(archive.substr(0, size)), "") << "cut at " << size;
        }
    }
}

// The names and sizes that the unpacking is checked against: what the unzip tool writes.
struct NamedEntry {
    std::string name;
    ZipNameEncoding encoding;
    std::uint64_t size;
    bool operator==(const NamedEntry&) const = default;
};

struct EntriesCase {
    const char* name;
    std::function<std::string()> bytes;
    std::vector<NamedEntry> entries;
};

void PrintTo(const EntriesCase& row, std::ostream* out) {
    *out << row.name;
}

class ZipDirectoryEntriesTest : public testing::TestWithParam<EntriesCase> {};

TEST_P(ZipDirectoryEntriesTest, AreReadAsTheUnzipToolReadsThem) {
    const std::string bytes = GetParam().bytes();
    StringArchiveBytes archive(bytes);
    std::vector<NamedEntry> named;
    for (const ZipDirectoryEntry& entry : ZipDirectoryEntries(archive)) {
        named.push_back({entry.name, entry.encoding, entry.size});
    }
    EXPECT_EQ(named, GetParam().entries);
}

// "Jürgen" in UTF-8, and in the OEM code page of Western Europe: the bytes stay as they are, only
// the code page to read them in is told.
const std::string kUtf8Name = "J\xC3\xBCrgen.txt";
// The r ends the hex escape; a letter from a to f there would be read as part of it.
const std::string kLegacyName = "J\x81rgen.txt";

std::string WithUnicodePathRenamed() {
    // A later tool renamed the entry and left the Unicode Path field of the old name.
    std::string archive = MakeZip(
        {{.name = kLegacyName, .content = "x", .nameIsUtf8 = false, .unicodePath = kUtf8Name}});
    // Renames every copy of the name, as the entry's own header and the directory must agree. J
    // and K are both one byte, so no length or offset moves, and the UTF-8 name is not matched
    // because it has C3 BC where this one has 81.
    for (std::size_t at = archive.find(kLegacyName); at != std::string::npos;
         at = archive.find(kLegacyName, at + 1)) {
        archive[at] = 'K';
    }
    return archive;
}

// The entry of WithUnicodePathRenamed's package under its own name, its field of that version.
std::string WithUnicodePathVersion(char version) {
    std::string archive = MakeZip(
        {{.name = kLegacyName, .content = "x", .nameIsUtf8 = false, .unicodePath = kUtf8Name}});
    const std::string tag("\x75\x70", 2);
    for (std::size_t at = archive.find(tag); at != std::string::npos;
         at = archive.find(tag, at + 1)) {
        archive[at + 4] = version;
    }
    return archive;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ZipDirectoryEntriesTest,
    testing::Values(
        EntriesCase{"FilesAndDirectoriesInOrder",
                    [] { return kPackage; },
                    {{"trolvik.exe", ZipNameEncoding::OemCodePage, 3000},
                     {"data/", ZipNameEncoding::OemCodePage, 0},
                     {"changes.log", ZipNameEncoding::OemCodePage, 13}}},
        EntriesCase{"MarkedAsUtf8",
                    [] {
                        return MakeZip({{kUtf8Name, "abc"}});
                    },
                    {{kUtf8Name, ZipNameEncoding::Utf8, 3}}},
        EntriesCase{
            "UnmarkedFromADosLikeSystem",
            [] { return MakeZip({{.name = kLegacyName, .content = "", .nameIsUtf8 = false}}); },
            {{kLegacyName, ZipNameEncoding::OemCodePage, 0}}},
        EntriesCase{"UnmarkedFromUnix",
                    [] {
                        return MakeZip({{.name = kLegacyName,
                                         .content = "",
                                         .nameIsUtf8 = false,
                                         .madeBy = test_support::ZipHost::Unix}});
                    },
                    {{kLegacyName, ZipNameEncoding::AnsiCodePage, 0}}},
        EntriesCase{"UnicodePathField",
                    [] {
                        return MakeZip({{.name = kLegacyName,
                                         .content = "x",
                                         .nameIsUtf8 = false,
                                         .unicodePath = kUtf8Name}});
                    },
                    {{kUtf8Name, ZipNameEncoding::Utf8, 1}}},
        EntriesCase{"UnicodePathFieldOfAnOldName",
                    WithUnicodePathRenamed,
                    {{"K\x81rgen.txt", ZipNameEncoding::OemCodePage, 1}}},
        EntriesCase{"SizeInZip64Field",
                    [] { return Zip64Archive(); },
                    {{"a.txt", ZipNameEncoding::OemCodePage, 5}}},
        EntriesCase{"StreamInput",
                    [] { return kForcedZip64StreamInput; },
                    {{"-", ZipNameEncoding::AnsiCodePage, 6}}},
        // The unzip tool takes Unicode Path fields of version 0 too, and none of a later version.
        EntriesCase{"UnicodePathFieldOfVersion0",
                    [] { return WithUnicodePathVersion(0); },
                    {{kUtf8Name, ZipNameEncoding::Utf8, 1}}},
        EntriesCase{"UnicodePathFieldOfVersion2",
                    [] { return WithUnicodePathVersion(2); },
                    {{kLegacyName, ZipNameEncoding::OemCodePage, 1}}},
        // An empty field says that the plain name is in UTF-8.
        // An empty field says that the plain name is in UTF-8.
        EntriesCase{"EmptyUnicodePathField",
                    [] {
                        std::string archive = MakeZip({{.name = kUtf8Name,
                                                        .content = "x",
                                                        .nameIsUtf8 = false,
                                                        .unicodePath = "----"}});
                        const std::string field("\x75\x70\x09\x00", 4);
                        for (std::size_t at = archive.find(field); at != std::string::npos;
                             at = archive.find(field, at + 1)) {
                            // The field without its name, and an empty field of another kind.
                            archive = Patched(Patched(archive, at + 2, "\x05"), at + 9,
                                              std::string("\xff\xff\x00\x00", 4));
                        }
                        return archive;
                    },
                    {{kUtf8Name, ZipNameEncoding::Utf8, 1}}}),
    test_support::CaseName());

// What the central directory says of each entry, for a plan that reads entries by their place.
TEST(ZipDirectoryEntriesDataTest, TellWhereEachEntryLiesAndHowItIsPacked) {
    const std::string archive = kStreamOutput + "";
    StringArchiveBytes bytes(archive);
    const std::vector<ZipDirectoryEntry> entries = ZipDirectoryEntries(bytes);
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].crc32, Crc32("hello\n"));
    EXPECT_EQ(entries[0].size, 6U);
    EXPECT_EQ(entries[0].packedSize, 8U);
    EXPECT_EQ(entries[0].method, 8U);
    EXPECT_EQ(entries[0].flags, 8U);
    EXPECT_EQ(entries[0].localHeaderOffset, 0U);

    const std::string two = MakeZip({{"a.txt", "abc"}, {"b.txt", "de"}});
    StringArchiveBytes twoBytes(two);
    EXPECT_EQ(ZipDirectoryEntries(twoBytes).at(1).localHeaderOffset, 30U + 5U + 3U);
}

// An archive of more than 4 GiB, whose bytes are zeros but where pieces are set: large enough
// for values that only ZIP64 fields can hold, without the memory.
class SparseArchiveBytes : public ArchiveBytes {
public:
    void Put(std::uint64_t offset, const std::string& bytes) {
        pieces_.emplace_back(offset, bytes);
        size_ = std::max(size_, offset + bytes.size());
    }

    [[nodiscard]] std::uint64_t Size() override { return size_; }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        std::string bytes(length, '\0');
        for (const auto& [at, piece] : pieces_) {
            const std::uint64_t begin = std::max(at, offset);
            const std::uint64_t end = std::min(at + piece.size(), offset + length);
            for (std::uint64_t index = begin; index < end; ++index) {
                bytes[index - offset] = piece[index - at];
            }
        }
        return bytes;
    }

private:
    std::vector<std::pair<std::uint64_t, std::string>> pieces_;
    std::uint64_t size_ = 0;
};

// "big.bin", stored, of 4.5 GiB of zeros, then "small.txt" beyond 4 GiB, with the ZIP64 fields
// and end records that place them.
void PutLargeArchive(SparseArchiveBytes& archive) {
    constexpr std::uint64_t kBig = 0x120000000;
    // The check reads no packed data, so no checksum is worked out for it.
    constexpr std::uint32_t bigCrc = 0x12345678;
    const std::string big = U32(0x04034b50) + U16(45) + U16(0) + U16(0) + U32(0) + U32(bigCrc) +
                            U32(0xffffffff) + U32(0xffffffff) + U16(7) + U16(20) + "big.bin" +
                            U16(1) + U16(16) + U64(kBig) + U64(kBig);
    archive.Put(0, big);
    const std::uint64_t smallOffset = big.size() + kBig;
    const std::string small = U32(0x04034b50) + U16(45) + U16(0) + U16(0) + U32(0) +
                              U32(Crc32("hi")) + U32(2) + U32(2) + U16(9) + U16(0) + "small.txt" +
                              "hi";
    archive.Put(smallOffset, small);
    const std::uint64_t directoryOffset = smallOffset + small.size();
    const std::string directory =
        U32(0x02014b50) + U16(45) + U16(45) + U16(0) + U16(0) + U32(0) + U32(bigCrc) +
        U32(0xffffffff) + U32(0xffffffff) + U16(7) + U16(20) + U16(0) + U16(0) + U16(0) + U32(0) +
        U32(0) + "big.bin" + U16(1) + U16(16) + U64(kBig) + U64(kBig) + U32(0x02014b50) + U16(45) +
        U16(45) + U16(0) + U16(0) + U32(0) + U32(Crc32("hi")) + U32(2) + U32(2) + U16(9) + U16(12) +
        U16(0) + U16(0) + U16(0) + U32(0) + U32(0xffffffff) + "small.txt" + U16(1) + U16(8) +
        U64(smallOffset);
    const std::uint64_t recordOffset = directoryOffset + directory.size();
    archive.Put(directoryOffset,
                directory + U32(0x06064b50) + U64(44) + U16(45) + U16(45) + U32(0) + U32(0) +
                    U64(2) + U64(2) + U64(directory.size()) + U64(directoryOffset) +
                    U32(0x07064b50) + U32(0) + U64(recordOffset) + U32(1) + U32(0x06054b50) +
                    U16(0) + U16(0) + U16(2) + U16(2) +
                    U32(static_cast<std::uint32_t>(directory.size())) + U32(0xffffffff) + U16(0));
}

TEST(ZipDirectoryEntriesLargeTest, HoldSizesAndOffsetsPast4GiB) {
    SparseArchiveBytes archive;
    PutLargeArchive(archive);
    ASSERT_EQ(ZipArchiveDefect(archive), "");
    const std::vector<ZipDirectoryEntry> entries = ZipDirectoryEntries(archive);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].size, 0x120000000U);
    EXPECT_EQ(entries[0].packedSize, 0x120000000U);
    EXPECT_EQ(entries[1].name, "small.txt");
    EXPECT_EQ(entries[1].localHeaderOffset, 30U + 7U + 20U + 0x120000000U);
    EXPECT_EQ(entries[1].crc32, Crc32("hi"));
}

// Each entry with its record as the directory holds it: the records one after the other are the
// whole directory, from where it begins to the end records.
TEST(ZipDirectoryRecordsTest, AreTheDirectoryCutAtEachEntry) {
    for (const std::string& archive : {kPackage, kStreamInput, kForcedZip64StreamInput}) {
        StringArchiveBytes bytes(archive);
        const ZipDirectoryWithRecords directory = ZipDirectoryRecords(bytes);
        const std::vector<ZipDirectoryEntry> entries = ZipDirectoryEntries(bytes);
        ASSERT_EQ(directory.records.size(), entries.size());
        std::string records;
        for (std::size_t index = 0; index < entries.size(); ++index) {
            EXPECT_EQ(directory.records[index].entry, entries[index]);
            EXPECT_TRUE(directory.records[index].bytes.starts_with("PK\x01\x02"));
            records += directory.records[index].bytes;
        }
        EXPECT_EQ(archive.substr(static_cast<std::size_t>(directory.offset), records.size()),
                  records);
        const std::size_t directoryEnd =
            static_cast<std::size_t>(directory.offset) + records.size();
        EXPECT_THAT(archive.substr(directoryEnd, 4),
                    testing::AnyOf(std::string("PK\x05\x06"), std::string("PK\x06\x06")));
    }
}

// The records are read by the whole check, local headers too.
TEST(ZipDirectoryRecordsTest, RefuseWhatTheCheckRefuses) {
    std::string renamed = kPackage;
    renamed[30] = 'T'; // the local header of "trolvik.exe"
    const std::string cut = kPackage.substr(0, kPackage.size() - 1);
    for (const std::string& archive : {renamed, cut}) {
        ASSERT_NE(Defect(archive), "");
        StringArchiveBytes bytes(archive);
        EXPECT_THROW(static_cast<void>(ZipDirectoryRecords(bytes)), NotWholeZipArchive);
    }
}

TEST(ZipDirectoryEntriesDefectTest, NameTheDefect) {
    const std::string cut = kPackage.substr(0, kPackage.size() - 1);
    StringArchiveBytes archive(cut);
    try {
        static_cast<void>(ZipDirectoryEntries(archive));
        ADD_FAILURE() << "no error";
    } catch (const NotWholeZipArchive& error) {
        EXPECT_THAT(error.Message(),
                    testing::StartsWith("The package is not a whole zip archive: "));
        EXPECT_EQ("The package is not a whole zip archive: " + error.Defect(), error.Message());
    }
}

} // namespace
