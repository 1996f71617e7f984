// The game files checked against the package of the installed revision from the configuration
// window, and mended from it: the game folder ends byte for byte as the package.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace e2e;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr const char* kTitle = "Trolvik Auto Update 1.1";
constexpr int kDataFiles = 3;

class RepairTest : public testing::Test {
protected:
    // The game at r988, unpacked by the program, its package in the cache.
    RepairTest() {
        run_.InstallGame("r987");
        run_.WriteSettings({.skipChangeLog = true, .askBeforeUpdate = false});
        run_.OfferRevisions(988, 988);
        run_.ServePackageWithDataFiles(988, kDataFiles);
        run_.AnnounceUpdaterVersion(3);
        run_.StartProgram("/auto");
        EXPECT_EQ(run_.WaitForProgramEnd(), 0u);
    }

    void Damage() const {
        // One byte changed: the size stays, the CRC-32 tells.
        test_support::WriteFileBytes(run_.GameDirectory() + "\\data\\2.bin",
                                     std::string(4095, 'd') + "x");
        std::filesystem::remove(run_.GameDirectory() + "\\data\\1.bin");
    }

    Lines CheckFromTheConfigurationWindow(const std::string& answer) {
        run_.StartProgram("");
        run_.MeetWindow({.caption = kTitle, .button = "Revision..."});
        run_.MeetWindow({.caption = "Revision of Trolvik", .button = "Check the game files"});
        return run_.MeetWindow({.caption = "Confirm", .button = answer});
    }

    // Nothing left to update: the game starts and the program ends.
    void Play() {
        run_.MeetWindow({.caption = kTitle, .button = "Update & Play"});
        EXPECT_EQ(run_.WaitForProgramEnd(), 0u);
    }

    EndToEndRun run_{true, "game"};
};

TEST_F(RepairTest, FindsAChangedAndADeletedFileAndMendsThemFromTheCachedPackage) {
    ASSERT_THAT(run_.DifferencesFrom(PackageEntries(988, kDataFiles)), IsEmpty());
    Damage();

    EXPECT_THAT(CheckFromTheConfigurationWindow("Yes"),
                Contains(HasSubstr("2 of 5 files of r988 are missing or differ from its package: "
                                   "data\\1.bin, data\\2.bin.")));
    EXPECT_THAT(run_.MeetWindow({.caption = kTitle, .button = "OK"}),
                Contains("The game files of r988 are as in its package again."));
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(988, kDataFiles)), IsEmpty());
    Play();
    EXPECT_EQ(run_.DownloadedPackages(), (std::vector<int>{988}));
}

TEST_F(RepairTest, NoLeavesTheDamageAndAWholeGameIsSaidToBeWhole) {
    Damage();
    CheckFromTheConfigurationWindow("No");
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(988, kDataFiles)),
                testing::ElementsAre("data\\1.bin is missing", "data\\2.bin differs"));
    Play();

    test_support::WriteFileBytes(run_.GameDirectory() + "\\data\\2.bin", std::string(4096, 'd'));
    test_support::WriteFileBytes(run_.GameDirectory() + "\\data\\1.bin", std::string(4096, 'd'));
    run_.StartProgram("");
    run_.MeetWindow({.caption = kTitle, .button = "Revision..."});
    run_.MeetWindow({.caption = "Revision of Trolvik", .button = "Check the game files"});
    EXPECT_THAT(run_.MeetWindow({.caption = kTitle, .button = "OK"}),
                Contains("All 5 files of r988 are as in its package."));
    Play();
}

} // namespace
