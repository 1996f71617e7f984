// The archive of some of a package's entries must be one the unzip tool reads as the package's
// own entries: the same bytes for each, whatever the packer wrote around them.
#include "updater/entry_subset_zip.h"

#include "lookup/zip_archive_check.h"
#include "tests/support/laid_out_zip.h"
#include "tests/support/zip_writer.h"

#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::Descriptor;
using test_support::LaidOutEntry;
using test_support::MakeLaidOutZip;
using test_support::MakeZip;
using test_support::ZipEnd;
using test_support::ZipEntry;
using testing::ElementsAreArray;
using testing::IsEmpty;

std::string Subset(const std::string& package, const std::vector<std::size_t>& chosen) {
    StringArchiveBytes bytes(package);
    std::string subset;
    WriteEntrySubset(bytes, chosen, [&subset](std::string_view piece) { subset += piece; });
    return subset;
}

std::vector<ZipDirectoryEntry> EntriesOf(const std::string& archive) {
    StringArchiveBytes bytes(archive);
    EXPECT_THAT(ZipArchiveDefect(bytes), IsEmpty());
    return ZipDirectoryEntries(bytes);
}

// The entry as it is wherever it lies: all but its place.
ZipDirectoryEntry Placeless(ZipDirectoryEntry entry) {
    entry.localHeaderOffset = 0;
    return entry;
}

struct SubsetCase {
    const char* name;
    std::string package;
    std::vector<std::size_t> chosen;
};

void PrintTo(const SubsetCase& row, std::ostream* out) {
    *out << row.name;
}

class EntrySubsetTest : public testing::TestWithParam<SubsetCase> {};

TEST_P(EntrySubsetTest, HoldsTheChosenEntriesWithTheirOwnBytes) {
    const SubsetCase& subsetCase = GetParam();
    const std::vector<ZipDirectoryEntry> all = EntriesOf(subsetCase.package);
    const std::string subset = Subset(subsetCase.package, subsetCase.chosen);

    const std::vector<ZipDirectoryEntry> written = EntriesOf(subset);
    std::vector<ZipDirectoryEntry> expected;
    std::vector<ZipDirectoryEntry> placeless;
    for (std::size_t place = 0; place < subsetCase.chosen.size(); ++place) {
        const ZipDirectoryEntry& source = all[subsetCase.chosen[place]];
        expected.push_back(Placeless(source));
        placeless.push_back(Placeless(written[place]));
        // The local header, the packed data and what follows them, up to the next entry.
        const std::size_t length =
            subsetCase.package.find("PK\x03\x04", source.localHeaderOffset + 1);
        const std::size_t end =
            length == std::string::npos ? subsetCase.package.find("PK\x01\x02") : length;
        EXPECT_EQ(
            subset.substr(written[place].localHeaderOffset, end - source.localHeaderOffset),
            subsetCase.package.substr(source.localHeaderOffset, end - source.localHeaderOffset))
            << source.name;
    }
    EXPECT_THAT(placeless, ElementsAreArray(expected));
}

const std::string kThreeFiles = MakeZip({{"trolvik.exe", std::string(700, 'g')},
                                         {"data/", ""},
                                         {"data/map.bin", "map"},
                                         {"changes.log", "r988: faster maps"}});

INSTANTIATE_TEST_SUITE_P(
    Packages, EntrySubsetTest,
    testing::Values(
        SubsetCase{"SomeFiles", kThreeFiles, {0, 3}},
        SubsetCase{"TheLastEntryOnly", kThreeFiles, {3}},
        SubsetCase{"EveryEntry", kThreeFiles, {0, 1, 2, 3}}, SubsetCase{"NoEntry", kThreeFiles, {}},
        // Info-ZIP zip's entries from a stream: the sizes in ZIP64 extra fields, ZIP64 end records.
        SubsetCase{"Zip64Records",
                   MakeZip({{"a.txt", "first", {}, 0, true, {}, test_support::ZipHost::Fat, true},
                            {"b.txt", "second", {}, 0, true, {}, test_support::ZipHost::Fat, true}},
                           ZipEnd::Zip64Records),
                   {1}},
        // Names in a legacy code page with their Unicode Path fields.
        SubsetCase{"UnicodePathFields",
                   MakeZip({{"\x8e"
                             "pfel.txt",
                             "a",
                             {},
                             0,
                             false,
                             "\xc3\x84pfel.txt"},
                            {"b\x94se.txt", "b", {}, 0, false, "b\xc3\xb6se.txt"}}),
                   {1}},
        // Data descriptors with and without their signature, and bytes that belong to no entry.
        SubsetCase{"DescriptorsAndGaps",
                   MakeLaidOutZip({{.name = "one.bin",
                                    .packed = "1111",
                                    .descriptor = Descriptor::WithSignature,
                                    .bytesAfter = "gap"},
                                   {.name = "two.bin",
                                    .packed = "22",
                                    .localExtra = std::string("\x55\x54\x01\x00\x01", 5),
                                    .descriptor = Descriptor::WithoutSignature},
                                   {.name = "three.bin", .packed = "3"}})
                       .bytes,
                   {0, 1}}),
    test_support::CaseName());

TEST(EntrySubsetErrorTest, RefusesWhatItCannotCopy) {
    const std::string cutShort = kThreeFiles.substr(0, kThreeFiles.size() - 5);
    // The local header gives "trolvik.exe" another name than the central directory does: the
    // check refuses the package, and so does the copying, whichever entries are chosen.
    std::string localRenamed = kThreeFiles;
    localRenamed[30] = 'T';
    std::string directoryMoved = kThreeFiles;
    // The end record says the directory begins one byte later than it does.
    directoryMoved[directoryMoved.size() - 6] =
        static_cast<char>(directoryMoved[directoryMoved.size() - 6] + 1);
    for (const auto& [package, chosen] :
         std::vector<std::pair<std::string, std::vector<std::size_t>>>{
             {cutShort, {0}},
             {directoryMoved, {0}},
             {localRenamed, {3}},
             {kThreeFiles, {4}},
             {"", {}},
         }) {
        EXPECT_THROW(static_cast<void>(Subset(package, chosen)), EntrySubsetError);
    }
}

} // namespace
