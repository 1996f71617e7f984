// Packages of every shape the installed program meets, with the real unzip.exe: one made from a
// stream, with ZIP64 end records, installs; one with a name the tool would not write as it stands
// is refused before anything is written, anywhere, and the sound package that the server offers
// under the same name later installs; a file that differs from its entry after the unpacking,
// though of the same size, is caught.
#include "tests/e2e/unattended_update_test.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace e2e;
using testing::IsEmpty;

using PackageShapeTest = UnattendedUpdateTest;

// Serves revision 990 in some unusual shape, runs the program unattended to its end, and judges
// the outcome by what is left on disk and, for failures, by the run log. The expected files come
// from PackageEntries, the same list the served packages are built from, so an installed game is
// compared by content, however its zip was put together. Runs that fail show windows that have to
// be answered in order before the program can end.
TEST_F(PackageShapeTest, AStreamMadePackageWithZip64EndRecordsInstalls) {
    std::vector<test_support::ZipEntry> entries = PackageEntries(990);
    // By reference, so that the flag reaches the entries that MakeZip gets.
    for (test_support::ZipEntry& entry : entries) {
        entry.fromStream = true;
    }
    run_.ServePackageBytes(990, test_support::MakeZip(entries, test_support::ZipEnd::Zip64Records));
    run_.StartProgram("/auto");

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990)), IsEmpty());
    // The record is gone once an install is complete; the altered unpacking at the end of this
    // file leaves it behind.
    EXPECT_FALSE(run_.UnfinishedInstallRecordExists());
    EXPECT_EQ(run_.GameDirectoryEntries(), GameFolderWith(CacheAfterInstall({990}, {})));
}

struct UnsafeCase {
    const char* name;
    // Order matters where two entries clash: the refusal names the later one, as "dir" after
    // "dir/".
    Lines entries; // added to the package's own
    const char* refusal;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const UnsafeCase& row, std::ostream* out) {
    *out << row.name;
}

// WithParamInterface rather than TestWithParam, because the base is already a test fixture and a
// second testing::Test base would be ambiguous.
class UnsafePackageTest : public PackageShapeTest, public testing::WithParamInterface<UnsafeCase> {
protected:
    // Files that an entry would have become outside the game folder, if anything wrote it.
    [[nodiscard]] Lines WrittenOutside() const {
        Lines written;
        // The first two characters of the game folder are its drive, so D:\run\game gives
        // D:\escape.txt, where a rooted name without a drive would land. With the game on C: that
        // path is simply looked at twice.
        for (const std::string& path :
             {run_.WorkingDirectory() + "\\escape.txt", std::string("C:\\escape.txt"),
              run_.GameDirectory().substr(0, 2) + "\\escape.txt"}) {
            if (test_support::PathExists(path)) {
                written.push_back(path);
            }
        }
        return written;
    }
};

TEST_P(UnsafePackageTest, IsRefusedWithNothingWrittenAndTheSoundOneInstallsNextRun) {
    std::vector<test_support::ZipEntry> entries = PackageEntries(990);
    for (const std::string& name : GetParam().entries) {
        // A name that ends in a slash is a folder entry and has no content: "dir/" stays empty
        // while "dir" holds "planted".
        entries.push_back({name, name.ends_with('/') ? "" : "planted"});
    }
    run_.ServePackageBytes(990, test_support::MakeZip(entries));
    run_.StartProgram("/auto");
    const std::string reason =
        std::string("The package holds an entry that cannot be unpacked safely: ") +
        GetParam().refusal;
    run_.MeetWindow({.caption = "Trolvik Auto Update 1.1", .button = "OK"});
    run_.MeetWindow({.caption = "Error", .button = "OK"});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_THAT(
        run_.RunLogLines(),
        testing::Contains(run_.Expand(
            "ERROR: Failed to download file: \"{nightly}/win32/TRVK-win32-nightly-r990.zip\" "
            "Internal error message: " +
            reason)));
    EXPECT_EQ(run_.InstalledGame(), "r987");
    // The cache holds no package either, so the next run has to download 990 again.
    EXPECT_EQ(run_.GameDirectoryEntries(), GameFolderWith(CacheWith({}, {})));
    EXPECT_THAT(WrittenOutside(), IsEmpty());

    run_.ServePackage(990);
    run_.StartProgram("/auto");
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    // The list spans both runs: one request for the refused package, one for the sound one.
    EXPECT_EQ(run_.DownloadedPackages(), (std::vector<int>{990, 990}));
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990)), IsEmpty());
    EXPECT_EQ(run_.GameDirectoryEntries(), GameFolderWith(CacheAfterInstall({990}, {})));
    EXPECT_THAT(WrittenOutside(), IsEmpty());
}

// The control character's literals are split because a hex escape takes every hex digit that
// follows: "\x01b" would be one character, not \x01 and then b.
INSTANTIATE_TEST_SUITE_P(
    Names, UnsafePackageTest,
    testing::Values(
        UnsafeCase{"ParentFolder", {"../escape.txt"}, "\"../escape.txt\" (a \"..\" part)"},
        UnsafeCase{"Backslashes", {"..\\escape.txt"}, "\"..\\escape.txt\" (a backslash)"},
        UnsafeCase{"Drive", {"C:/escape.txt"}, "\"C:/escape.txt\" (a drive)"},
        UnsafeCase{"Absolute", {"/escape.txt"}, "\"/escape.txt\" (an absolute path)"},
        UnsafeCase{"Device", {"data/CON"}, "\"data/CON\" (a device name)"},
        UnsafeCase{
            "Stream", {"data/file.txt:stream"}, "\"data/file.txt:stream\" (the character ':')"},
        UnsafeCase{
            "TrailingDot", {"data/trailing."}, "\"data/trailing.\" (a part that ends in a dot)"},
        UnsafeCase{"TrailingSpace",
                   {"data/trailing "},
                   "\"data/trailing \" (a part that ends in a space)"},
        UnsafeCase{"ControlCharacter",
                   {"data/a\x01"
                    "b"},
                   "\"data/a\x01"
                   "b\" (a control character)"},
        UnsafeCase{"EqualButForCase",
                   {"Data/x.txt", "data/x.txt"},
                   "\"data/x.txt\" (the same name as \"Data/x.txt\" but for case)"},
        UnsafeCase{"FileAndFolder",
                   {"dir/", "dir"},
                   "\"dir\" (a file in one entry and a folder in another)"}),
    test_support::CaseName());

TEST_F(PackageShapeTest, AFileChangedAfterTheUnpackingWithItsSizeKeptIsCaught) {
    run_.UseUnzipTool(test_support::WindowsPathOfHostPath(TRVKAU_ALTERING_UNZIP_FILE), true);
    run_.ServePackage(990);
    run_.StartProgram("/auto");
    run_.MeetWindow({.caption = "Error", .button = "OK"});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    // The tool's own report of success is not enough: the files are compared with the package's
    // entries, and the first that differs is named.
    EXPECT_THAT(run_.RunLogLines(),
                testing::Contains("ERROR: Unzip reported success, but 1 of 2 files are missing or "
                                  "differ, first: changes.log"));
    EXPECT_TRUE(run_.UnfinishedInstallRecordExists());
}

} // namespace
