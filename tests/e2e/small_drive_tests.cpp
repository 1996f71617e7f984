// The installed program on a game drive of 320 MB, S:, against a server whose package never ends:
// the download stops before the drive has less than 256 MB free, says so, and gives the room back.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>

namespace {

using namespace e2e;
using testing::Contains;
using testing::HasSubstr;

const char* const kSmallDrive = "S:\\";

std::uint64_t FreeOnTheSmallDrive() {
    return std::filesystem::space(kSmallDrive).available;
}

struct EndlessCase {
    const char* name;
    const char* head;
    const char* figures; // how the error's figures begin
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the struct's raw bytes.
void PrintTo(const EndlessCase& row, std::ostream* out) {
    *out << row.name;
}

class SmallDriveTest : public testing::TestWithParam<EndlessCase> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kSmallDrive)) {
            GTEST_SKIP() << "no drive S: (tests/e2e/small_drive.sh needs root to make it)";
        }
        // An interrupted run never reaches TearDown, so leftovers are cleared here too; they would
        // upset the folder listing at the end.
        std::filesystem::remove_all(game_);
        run_.MoveGameTo(game_);
        run_.InstallGame("r987");
        run_.WriteSettings({.skipChangeLog = true, .askBeforeUpdate = false, .startGame = false});
        run_.OfferRevisions(990, 988);
        // Version 3 raises no notice of a newer updater, which would otherwise wait for an answer
        // before the run.
        run_.AnnounceUpdaterVersion(3);
    }
    void TearDown() override { std::filesystem::remove_all(game_); }

    const std::string game_ = "S:\\game";
    EndToEndRun run_{true, "unused"};
};

TEST_P(SmallDriveTest, AnEndlessPackageEndsWithTheSpaceErrorAndTheRoomGivenBack) {
    run_.ServeEndlessPackage(990, GetParam().head);
    // Taken after SetUp has installed the game, so the comparison at the end covers just what the
    // run itself leaves on the drive.
    const std::uint64_t freeBefore = FreeOnTheSmallDrive();
    run_.StartProgram("/auto");

    // The text ends where the figures may vary: "more than " is followed by an amount that the
    // test leaves open. The window and the run log are both searched for this beginning.
    const std::string error =
        std::string("Not enough free space on drive S: to download TRVK-win32-nightly-r990.zip: ") +
        GetParam().figures;
    EXPECT_THAT(run_.MeetWindow({.caption = "Trolvik Auto Update 1.1", .button = "OK"}),
                Contains(HasSubstr(error)));
    run_.MeetWindow({.caption = "Error", .button = "OK"});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_THAT(run_.RunLogLines(),
                Contains(HasSubstr("ERROR: Failed to save dowloaded file as: "
                                   "\"S:\\game\\AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-"
                                   "r990.zip\" Internal error message: " +
                                   error)));
    // Both package lists are empty, so a partial zip left in the cache would fail the comparison.
    // Join does not sort, hence the sort below.
    Lines folder =
        Join({CacheWith({}, {}), {"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe"}});
    std::ranges::sort(folder);
    EXPECT_EQ(run_.GameDirectoryEntries(), folder);
    EXPECT_EQ(run_.InstalledGame(), "r987");
    // The run log and the cache's folders take a few kilobytes; the package's bytes are gone.
    EXPECT_GE(FreeOnTheSmallDrive() + 1024 * 1024, freeBefore);
}

// Without a length, the shortage can show only while bytes arrive. The announced
// 4611686018427387904 is 4 times 2 to the 60th, hence 4.0 EB, against which the drive's 320 MB
// round to 0.0 EB.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SmallDriveTest,
    testing::Values(EndlessCase{"WithoutLength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                "more than "},
                    EndlessCase{"AnnouncedLengthOf2To62",
                                "HTTP/1.1 200 OK\r\nContent-Length: 4611686018427387904\r\n\r\n",
                                "4.0 EB needed, 0.0 EB free"}),
    test_support::CaseName());

} // namespace
