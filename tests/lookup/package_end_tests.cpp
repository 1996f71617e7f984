#include "lookup/package_end.h"
#include "tests/support/case_name.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_support::MakeZip;
using test_support::ZipEnd;

// Larger than the end records' room with the longest comment, which the reading looks at whole.
const std::string kPackage = MakeZip(
    {{"trolvik.exe", std::string(70'000, 'x')}, {"data/", ""}, {"changes.log", "r988 | dev1\r\n"}});
const std::string kZip64Package =
    MakeZip({{.name = "trolvik.exe", .content = std::string(70'000, 'x'), .fromStream = true}},
            ZipEnd::Zip64Records);

// Some of the offsets from first to last, both included.
std::vector<std::uint64_t> Offsets(std::uint64_t first, std::uint64_t last) {
    std::vector<std::uint64_t> offsets{first, last};
    for (std::uint64_t offset = first + 1; offset < last; offset += 997) {
        offsets.push_back(offset);
    }
    if (last > first + 1) {
        offsets.push_back(last - 1);
    }
    return offsets;
}

// Where the central directory begins, by the whole archive's own reading.
std::uint64_t DirectoryOffset(const std::string& package) {
    StringArchiveBytes bytes(package);
    return ZipDirectoryWithoutData(bytes).offset;
}

struct EndCase {
    const char* name;
    const std::string* package;
};

class PackageEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(PackageEndTest, ReadsTheDirectoryOnceTheEndReachesBackToIt) {
    const std::string& package = *GetParam().package;
    StringArchiveBytes whole(package);
    const std::vector<ZipDirectoryEntry> entries = ZipDirectoryEntries(whole);
    const std::uint64_t directory = DirectoryOffset(package);
    // The end record is looked for in the last bytes that could hold it with the longest comment.
    const std::uint64_t enough = std::min<std::uint64_t>(directory, package.size() - 22 - 0xffff);

    for (const std::uint64_t from : Offsets(0, enough)) {
        const PackageEndReading reading =
            ReadPackageEnd(package.size(), from, std::string_view(package).substr(from));
        ASSERT_TRUE(reading.package) << from;
        EXPECT_EQ(reading.package->entries, entries);
        EXPECT_EQ(reading.package->directoryOffset, directory);
        EXPECT_EQ(reading.package->tailOffset, from);
        EXPECT_EQ(reading.package->size, package.size());
    }
    // From later on, the bytes before are asked for, each time more, until the directory can be
    // read.
    for (const std::uint64_t last : Offsets(enough + 1, package.size() - 1)) {
        std::uint64_t from = last;
        PackageEndReading reading;
        for (int round = 0; round < 4 && !reading.package; ++round) {
            reading = ReadPackageEnd(package.size(), from, std::string_view(package).substr(from));
            ASSERT_TRUE(reading.package || reading.neededFrom < from) << last;
            from = reading.neededFrom;
        }
        ASSERT_TRUE(reading.package) << last;
        EXPECT_EQ(reading.package->entries, entries);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, PackageEndTest,
                         testing::Values(EndCase{"Classic", &kPackage},
                                         EndCase{"Zip64Records", &kZip64Package}),
                         test_support::CaseName());

TEST(PackageEndDefectTest, EndThatIsNoZipArchiveOrDoesNotReachTheLastByteThrows) {
    const std::string cut = kPackage.substr(0, kPackage.size() - 1);
    EXPECT_THROW(static_cast<void>(ReadPackageEnd(cut.size(), 0, cut)), NotWholeZipArchive);
    EXPECT_THROW(static_cast<void>(ReadPackageEnd(kPackage.size() + 1, 0, kPackage)),
                 NotWholeZipArchive);
    const std::string page = "<html>Please sign in</html>";
    EXPECT_THROW(static_cast<void>(ReadPackageEnd(page.size(), 0, page)), NotWholeZipArchive);
}

} // namespace
