// Unattended runs whose package download breaks on the way: a transfer cut at 4 MB of 6 MB goes on
// from there and the game is updated without an error box; a run whose every attempt breaks tells
// the user, keeps what came, and the next run fetches only the rest.
#include "tests/e2e/unattended_update_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace e2e;

constexpr std::size_t kPackageSize = std::size_t{6} * 1024 * 1024;
constexpr std::size_t kCut = std::size_t{4} * 1024 * 1024;
const std::string kCutShort = "Connection closed before the whole body arrived";

bool HasErrorItem(const Lines& lines) {
    return std::ranges::any_of(lines,
                               [](const std::string& line) { return line.starts_with("ERROR"); });
}

class ResumedDownloadTest : public UnattendedUpdateTest {};

TEST_F(ResumedDownloadTest, ATransferCutAt4MegabytesGoesOnFromThereAndTheGameIsUpdated) {
    run_.ServeResumablePackage(990, kPackageSize, {kCut});

    run_.StartProgram("/auto");

    // An error box would keep the program from ending.
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_EQ(run_.PackageRanges(), (std::vector<long long>{-1, static_cast<long long>(kCut)}));
    const Lines log = run_.RunLogLines();
    EXPECT_TRUE(HoldsInOrder(
        log, run_.Expand(Join({DownloadedPackage("LastNightly", 990),
                               {"Download interrupted at 4194304 of 6291456 bytes: " + kCutShort +
                                    "; trying again in 1 s",
                                "Resuming download at byte 4194304"},
                               Unpacking("LastNightly", 990)}))));
    EXPECT_FALSE(HasErrorItem(log));
}

TEST_F(ResumedDownloadTest, ARunWhoseEveryAttemptBreaksKeepsWhatCameForTheNextRun) {
    // 4 MB, then 100 000 bytes more at each of the three retries.
    run_.ServeResumablePackage(990, kPackageSize, {kCut, 100000, 100000, 100000});
    run_.StartProgram("/auto");
    run_.MeetWindow({.caption = "Trolvik Auto Update 1.1", .button = "OK"});
    run_.MeetWindow({.caption = "Error", .button = "OK"});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_EQ(run_.InstalledGame(), "r987");
    const Lines entries = run_.GameDirectoryEntries();
    for (const char* kept :
         {"AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip.part.zip",
          "AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip.part.txt"}) {
        EXPECT_TRUE(std::ranges::find(entries, kept) != entries.end()) << kept;
    }
    EXPECT_TRUE(HoldsInOrder(
        run_.RunLogLines(),
        {"Download interrupted at 4394304 of 6291456 bytes: " + kCutShort + "; trying again in 4 s",
         "Resuming download at byte 4394304",
         "Kept 4494304 of 6291456 bytes to resume the download in the next run",
         run_.Expand(
             "ERROR: Failed to download file: \"{nightly}/win32/TRVK-win32-nightly-r990.zip\" "
             "Internal error message: " +
             kCutShort)}));

    // The next run, the line mended.
    run_.ServeResumablePackage(990, kPackageSize, {});
    run_.StartProgram("/auto");
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_EQ(run_.InstalledGame(), "r990");
    EXPECT_EQ(run_.PackageRanges().back(), 4494304);
    EXPECT_EQ(run_.PackageRanges().size(), 5U) << "one request in the second run";
    const Lines log = run_.RunLogLines();
    EXPECT_TRUE(HoldsInOrder(log, run_.Expand(Join({DownloadedPackage("LastNightly", 990),
                                                    {"Resuming download at byte 4494304"},
                                                    Unpacking("LastNightly", 990)}))));
    EXPECT_FALSE(HasErrorItem(log));
}

} // namespace
