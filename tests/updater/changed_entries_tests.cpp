/*
 * Checks which entries of a newer package ChangedEntries reports when compared with the entries of
 * an installed one. Each row builds both lists in memory, so no archive or folder is read, and the
 * one parameterized test compares the result with the expected positions. The helpers start from
 * shared defaults, so that a row spells out only the field that differs.
 */
#include "updater/changed_entries.h"

#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing::ElementsAreArray;

// Two calls with the same name give equal entries: File("b", 7) differs from File("b") only in its
// checksum, 7 against 0x1234.
ZipDirectoryEntry File(std::string name, std::uint32_t crc = 0x1234, std::uint64_t size = 10) {
    return {.name = std::move(name), .size = size, .crc32 = crc, .packedSize = size};
}

struct ChangeCase {
    const char* name;
    std::vector<ZipDirectoryEntry> newer;
    std::vector<ZipDirectoryEntry> installed;
    // Zero-based positions in newer, not in installed; ElementsAreArray also compares their order.
    std::vector<std::size_t> changed;
};

void PrintTo(const ChangeCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangedEntriesTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedEntriesTest, FindsTheEntriesTheFolderDoesNotHold) {
    EXPECT_THAT(ChangedEntries(GetParam().newer, GetParam().installed),
                ElementsAreArray(GetParam().changed));
}

// Leaves the unpacked size and checksum alone: Packed(File("a"), 4, 8) still has size 10.
ZipDirectoryEntry Packed(ZipDirectoryEntry entry, std::uint64_t packedSize, std::uint16_t method) {
    entry.packedSize = packedSize;
    entry.method = method;
    return entry;
}

ZipDirectoryEntry InOemCodePage(ZipDirectoryEntry entry) {
    entry.encoding = ZipNameEncoding::OemCodePage;
    return entry;
}

// Letter case counts both ways: Data/X does not match data/x, yet "a" and "A" within one list
// clash as one name.
INSTANTIATE_TEST_SUITE_P(
    Packages, ChangedEntriesTest,
    testing::Values(
        ChangeCase{"Same", {File("a"), File("b/c")}, {File("b/c"), File("a")}, {}},
        ChangeCase{"OtherChecksum", {File("a"), File("b", 7)}, {File("a"), File("b")}, {1}},
        ChangeCase{"OtherSize", {File("a", 0x1234, 11), File("b")}, {File("a"), File("b")}, {0}},
        ChangeCase{"Added", {File("a"), File("new")}, {File("a")}, {1}},
        // The packing does not matter: the folder holds the unpacked bytes.
        ChangeCase{"PackedOtherwise", {Packed(File("a"), 4, 8)}, {File("a")}, {}},
        ChangeCase{
            "Directory", {File("data/"), File("data/x")}, {File("data/"), File("data/x")}, {0}},
        // The same bytes under a name in another encoding are another name for the unzip tool.
        ChangeCase{"OtherEncoding", {InOemCodePage(File("\x8e.txt"))}, {File("\x8e.txt")}, {0}},
        ChangeCase{"OtherLetterCase", {File("Data/X")}, {File("data/x")}, {0}},
        // Which of two files of one name the folder ended with is not sure.
        ChangeCase{"TwiceInTheInstalled", {File("a")}, {File("a"), File("A", 9)}, {0}},
        ChangeCase{"TwiceInTheNew", {File("a"), File("A")}, {File("a")}, {0, 1}},
        ChangeCase{"NothingInstalled", {File("a"), File("b")}, {}, {0, 1}}),
    test_support::CaseName());

} // namespace
