/*
 * Checks how zip archives held in memory are judged and listed. ZipArchiveDefect returns a text
 * that is empty for a sound archive, while ZipDirectoryEntries returns names, name encodings and
 * sizes, or throws an Exception that carries the defect. Most archives come from MakeZip and are
 * then damaged at a known place; the ZIP64 one is assembled field by field here. The edits count
 * back from the end of the archive, so they rely on an end record of 22 bytes with an empty
 * comment.
 */
#include "lookup/zip_archive_check.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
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
                        // The end record still announces 12 bytes of comment, but only 9 are left.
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
                        // Offset 0 holds the signature of the first entry's own header. The
                        // directory at the end stays intact, so only a check that follows its
                        // offsets notices.
                        damaged.replace(0, 4, "XXXX");
                        return damaged;
                    },
                    "the data of \"trolvik.exe\" is missing or damaged"},
        ArchiveCase{"SplitOverSeveralFiles",
                    [] {
                        std::string split = kPackage;
                        // Skips the 4-byte signature of the 22-byte end record and sets the low
                        // byte of its disk number to 1.
                        split[split.size() - 22 + 4] = 1;
                        return split;
                    },
                    "several files"},
        ArchiveCase{"Zip64LocatorAstray", [] { return Zip64Archive(1); },
                    "ZIP64 end records do not agree"}),
    test_support::CaseName());

// A download cut short ends anywhere: no prefix of a package passes for a whole one.
TEST(ZipArchiveCheckCutTest, EveryPrefixOfAPackageIsDefective) {
    for (const std::string& archive : {kPackage, Zip64Archive()}) {
        // The bound leaves out the whole archive, which is sound. For the ZIP64 archive of 237
        // bytes the lengths run from 0 to 236.
        for (std::size_t size = 0; size < archive.size(); ++size) {
            EXPECT_NE(Defect(archive.substr(0, size)), "") << "cut at " << size;
        }
    }
}

// The names and sizes that the unpacking is checked against: what the unzip tool writes.
struct EntriesCase {
    const char* name;
    std::function<std::string()> bytes;
    // Compared as a sequence, so the entries must be in the order of the archive's directory.
    std::vector<ZipDirectoryEntry> entries;
};

void PrintTo(const EntriesCase& row, std::ostream* out) {
    *out << row.name;
}

class ZipDirectoryEntriesTest : public testing::TestWithParam<EntriesCase> {};

TEST_P(ZipDirectoryEntriesTest, AreReadAsTheUnzipToolReadsThem) {
    const std::string bytes = GetParam().bytes();
    StringArchiveBytes archive(bytes);
    EXPECT_EQ(ZipDirectoryEntries(archive), GetParam().entries);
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

// The Unicode Path field holds a checksum of the plain name it was written for. It therefore
// replaces the name in UnicodePathField, but is ignored after the renaming, where the plain bytes
// and the OEM code page apply again.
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
                        // The name bytes equal those of the row before; only the system that made
                        // the archive differs, and that turns the expected code page from OEM to
                        // ANSI.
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
                    {{"a.txt", ZipNameEncoding::OemCodePage, 5}}}),
    test_support::CaseName());

TEST(ZipDirectoryEntriesDefectTest, NameTheDefect) {
    // One missing byte is enough: the end record is then incomplete, and the listing must throw
    // instead of returning the entries it could still read.
    const std::string cut = kPackage.substr(0, kPackage.size() - 1);
    StringArchiveBytes archive(cut);
    try {
        static_cast<void>(ZipDirectoryEntries(archive));
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_THAT(error.Message(),
                    testing::StartsWith("The package is not a whole zip archive: "));
    }
}

} // namespace
