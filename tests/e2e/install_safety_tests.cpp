// Whatever happens while the installed program writes over a game, the game ends whole: a game
// still running, an unpacking cut off by a power loss, packages the unzip tool refuses, two runs
// at once, and an unzip tool that cannot read the game's folder name. Each run ends with the game
// folder holding every file of the package byte for byte, or untouched after Cancel.
#include "tests/e2e/end_to_end_run.h"
#include "tests/e2e/unattended_update_test.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

using namespace e2e;
using testing::IsEmpty;

// The lines the run log gets for the question about a running game. The middle one is also the
// text of the window itself, so the tests pass kGameStillRunning[1] when they look for it on
// screen.
const Lines kGameStillRunning{"** DIALOG BEGIN**",
                              "Trolvik is still running. Close it, then press Retry.",
                              "** DIALOG END **"};

// Gives each test a fresh world in which r987 is installed and the nightly server offers r990, so
// an unattended run has an update to make. Tests that need another installed revision or another
// folder name build their own EndToEndRun instead.
class InstallSafetyTest : public testing::Test {
protected:
    // run_ is declared further down but is complete before this body runs, as members are
    // constructed first.
    InstallSafetyTest() { Prepare(run_); }

    // Serves no package: each test must serve its own before it starts the program.
    static void Prepare(EndToEndRun& run, const Settings& settings = kUnattended) {
        run.InstallGame("r987");
        run.WriteSettings(settings);
        run.OfferRevisions(990, 988);
        run.AnnounceUpdaterVersion(3);
    }

    // Drops the settings block from the front of the log by its length alone, without comparing
    // its text. The length is worked out from kUnattended, so the result is right only for a run
    // with those settings.
    [[nodiscard]] Lines RunLogAfterSettings(const EndToEndRun& run) const {
        const Lines lines = run.RunLogLines();
        const std::size_t settingsBlock =
            SettingsBlock(kUnattended, run.SettingsPath(), run.GameDirectory()).size();
        // The smaller of the two sizes keeps the start inside the log: with a block of 20 lines
        // and a log of 5, it is the end of the log and the result is empty, so the comparison
        // fails instead of reading past the end.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(settingsBlock, lines.size())),
                lines.end()};
    }

    EndToEndRun run_{true, "game"};
};

TEST_F(InstallSafetyTest, RunningGameClosedDuringTheQuestionThenRetryInstalls) {
    run_.ServePackage(990);
    run_.StartGame();
    run_.StartProgram("/auto");

    // ReadWindow presses nothing, so the question stays open while the game is closed, and
    // MeetWindow then answers that same window.
    const Lines shown = run_.ReadWindow("Warning");
    EXPECT_THAT(shown, testing::Contains(testing::HasSubstr(kGameStillRunning[1])));
    run_.StopGame();
    run_.MeetWindow({.caption = "Warning", .button = "Retry"});

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990)), IsEmpty());
    EXPECT_FALSE(run_.UnfinishedInstallRecordExists());
    // The question comes between the first and the last line about unpacking. The earlier ones are
    // therefore written out here, and only the last is taken from Unpacking.
    EXPECT_EQ(RunLogAfterSettings(run_),
              run_.Expand(Join({CheckForUpdates(false, 990),
                                InstalledRevision(987),
                                RevisionsDiffer(),
                                UpdateWithoutAsking(),
                                DownloadedPackage("LastNightly", 990),
                                {"InstallZip procedure", "The files of Trolvik are in use by: " +
                                                             std::string("trolvik.exe")},
                                kGameStillRunning,
                                {"User selected \"Retry\""},
                                {Unpacking("LastNightly", 990).back()},
                                {"User don't want Trolvik to be started"}})));
}

TEST_F(InstallSafetyTest, RunningGameAndCancelLeaveEverythingAsItWasButThePackage) {
    run_.ServePackage(990);
    run_.StartGame();
    run_.StartProgram("/auto");

    run_.MeetWindow({.caption = "Warning", .button = "Cancel", .texts = {kGameStillRunning[1]}});

    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    // The game is stopped only once the program has ended, so it was in use throughout the run.
    run_.StopGame();
    EXPECT_EQ(run_.InstalledGame(), "r987");
    // The package was downloaded before the question, so r990 stays in the cache after Cancel.
    EXPECT_EQ(run_.GameDirectoryEntries(), GameFolderWith(CacheWith({990}, {})));
    const Lines log = RunLogAfterSettings(run_);
    // Without two lines, end() - 2 would point before the start of the log, so the test has to
    // stop here.
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(Lines(log.end() - 2, log.end()),
              (Lines{"User selected \"Cancel\"",
                     "QuitException detected with message: Trolvik is still running"}));
}

// A broken nightly pulled: the server offers again the revision installed before the unpacking
// that did not finish, while trolvik.exe already says the newer one.
TEST(UnfinishedInstallTest, SameRevisionOfferedAgainIsReinstalledAfterTheQuestion) {
    EndToEndRun run(true, "game");
    run.InstallGame("r990");
    run.WriteSettings({.skipChangeLog = true, .startGame = false});
    run.OfferRevisions(988, 988);
    run.AnnounceUpdaterVersion(3);
    run.ServePackage(988);
    // The record names r988 while the installed trolvik.exe is r990. The servers offer r988, which
    // equals the record and not the game file, and that makes the question one about reinstalling.
    run.WriteUnfinishedInstallRecord(988);
    run.StartProgram("/auto");

    run.MeetWindow({.caption = "Reinstall Trolvik r988?",
                    .button = "Yes",
                    .texts = {"The last update of Trolvik did not finish, so the installed game "
                              "may be incomplete. The revision reported for \"Last Nightly\" is "
                              "r988, the one installed before that update. Do you wish to "
                              "reinstall it?"}});

    EXPECT_EQ(run.WaitForProgramEnd(), 0U);
    EXPECT_THAT(run.DifferencesFrom(PackageEntries(988)), IsEmpty());
    EXPECT_FALSE(run.UnfinishedInstallRecordExists());
    EXPECT_EQ(run.DownloadedPackages(), std::vector<int>{988});
}

// Packages that pass the structure check, but that unzip.exe refuses after writing part of them.
struct RefusedCase {
    const char* name;
    // A function rather than the bytes, so that the package is built when its test runs and not
    // when the cases are registered.
    std::function<std::string()> package;
    // The status of unzip.exe that the run log has to quote.
    int exitStatus;
    // A folder of the game folder where the package has a file, such as an older revision leaves
    // when a folder became a file: the tool says the disk is full, but the drive has room.
    std::string folderInTheWay{};
};

// GoogleTest finds this by its name and parameter type, and prints the case's name instead of its
// raw bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

// Only the last entry gets the method the tool cannot unpack, which leaves the ones before it to
// be written first.
std::string PackageWithLzmaEntry() {
    std::vector<test_support::ZipEntry> entries = PackageEntries(990);
    entries.back().unsupportedMethod = test_support::kLzma;
    return test_support::MakeZip(entries);
}

// InstallSafetyTest is already a testing::Test, so only the parameter interface is added.
class RefusedPackageTest : public InstallSafetyTest,
                           public testing::WithParamInterface<RefusedCase> {};

std::string PackageWithAFileForAFolder() {
    std::vector<test_support::ZipEntry> entries = PackageEntries(990);
    entries.push_back({"maps", "a file now"});
    return test_support::MakeZip(entries);
}

TEST_P(RefusedPackageTest, LeavesTheCacheAndIsFetchedAgainByTheNextRun) {
    const std::string& folderInTheWay = GetParam().folderInTheWay;
    if (!folderInTheWay.empty()) {
        test_support::MakeDirectory(run_.GameDirectory() + "\\" + folderInTheWay);
    }
    run_.ServePackageBytes(990, GetParam().package());
    run_.StartProgram("/auto");
    run_.MeetWindow(
        {.caption = "Error", .button = "OK", .texts = {"ERROR: Unzip process failed!"}});
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_THAT(run_.RunLogLines(),
                testing::Contains(run_.Expand(
                    "Damaged zip file deleted from the cache: "
                    "\"{game}\\AutoUpdateCache\\LastNightly\\TRVK-win32-nightly-r990.zip\" "
                    "Reason: unzip.exe could not unpack it (exit status " +
                    std::to_string(GetParam().exitStatus) + ")")));
    EXPECT_TRUE(run_.UnfinishedInstallRecordExists());

    // The same revision now has a whole package. The second run can get it only by downloading
    // again, hence 990 twice below; a single 990 would mean that the refused package had been used
    // again.
    run_.ServePackage(990);
    run_.StartProgram("/auto");
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_EQ(run_.DownloadedPackages(), (std::vector<int>{990, 990}));
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990)), IsEmpty());
    EXPECT_FALSE(run_.UnfinishedInstallRecordExists());
    EXPECT_EQ(run_.GameDirectoryEntries(),
              GameFolderWith(CacheAfterInstall({990}, {}),
                             folderInTheWay.empty() ? Lines{} : Lines{folderInTheWay + "\\"}));
}

INSTANTIATE_TEST_SUITE_P(Packages, RefusedPackageTest,
                         testing::Values(RefusedCase{"LzmaEntry", PackageWithLzmaEntry, 81},
                                         RefusedCase{"FileForAFolder", PackageWithAFileForAFolder,
                                                     50, "maps"}),
                         test_support::CaseName());

TEST_F(InstallSafetyTest, TwoRunsStartedTogetherInstallOnceAndTheSecondFindsTheGameUpToDate) {
    // Four seconds of download keep the first run busy while the second starts and meets it.
    run_.ServeSlowPackage(990, std::chrono::seconds(4));
    run_.StartProgram("/auto");
    run_.StartProgram("/auto");

    const Lines notice = run_.ReadWindow("Another update of this Trolvik folder is running ...");
    EXPECT_THAT(notice, testing::Contains("Cancel"));

    // This waits for both programs and gives the higher exit status, so 0 stands for both.
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run_.DownloadedPackages(), std::vector<int>{990});
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990)), IsEmpty());
    EXPECT_FALSE(run_.UnfinishedInstallRecordExists());
    // The log of the run that waited, which ended last.
    EXPECT_EQ(RunLogAfterSettings(run_),
              Join({{"** DIALOG BEGIN**", "Another update of this Trolvik folder is running ...",
                     "** DIALOG END **", "The other update of this Trolvik folder has ended"},
                    CheckForUpdates(false, 990),
                    InstalledRevision(990),
                    {RevisionsDiffer().front(), "User don't want Trolvik to be started"}}));
}

TEST_F(InstallSafetyTest, PowerLostAThirdIntoTheUnpackingTheNextRunInstallsWhole) {
    constexpr int kDataFiles = 1500;
    run_.ServePackageWithDataFiles(990, kDataFiles);
    run_.StartProgram("/auto");
    // The cut comes after 500 of the 1500 data files.
    run_.CutPowerWhenUnpacked(kDataFiles / 3);
    EXPECT_TRUE(run_.UnfinishedInstallRecordExists());
    // Proves that the cut came in time; had the unpacking finished, the second run would have
    // nothing to repair.
    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990, kDataFiles)), testing::Not(IsEmpty()));

    run_.StartProgram("/auto");
    EXPECT_EQ(run_.WaitForProgramEnd(), 0U);

    EXPECT_THAT(run_.DifferencesFrom(PackageEntries(990, kDataFiles)), IsEmpty());
    EXPECT_FALSE(run_.UnfinishedInstallRecordExists());
    // One download for two runs: the second unpacks the package left in the cache.
    EXPECT_EQ(run_.DownloadedPackages(), std::vector<int>{990});
    EXPECT_THAT(run_.RunLogLines(),
                testing::Contains("The last unpacking into the Trolvik directory did not finish, "
                                  "so r987 counts as installed"));
}

// A build of Info-ZIP's unzip.exe without the program's manifest reads its command line in the
// legacy code page, which has no place for these letters.
TEST(StockUnzipToolTest, InstallsWholeIntoAFolderNamedOutsideTheLegacyCodePage) {
    // The name is given as UTF-8 bytes. A hex escape takes in every hex digit after it, so a
    // letter from a to f or a digit directly behind one would change the name.
    EndToEndRun run(true, "Spiele \xE2\x80\x93 J\xC3\xBCrgen, \xD0\x98\xD0\xB3\xD1\x80\xD1\x8B "
                          "Trolvik");
    // The stock tool stands alone as unzip.exe, with no real one beside it to fall back on.
    run.UseUnzipTool(test_support::WindowsPathOfHostPath(TRVKAU_STOCK_UNZIP_FILE));
    run.InstallGame("r987");
    run.WriteSettings(kUnattended);
    run.OfferRevisions(990, 988);
    run.AnnounceUpdaterVersion(3);
    run.ServePackageWithDataFiles(990, 3);
    run.StartProgram("/auto");

    EXPECT_EQ(run.WaitForProgramEnd(), 0U);
    EXPECT_THAT(run.DifferencesFrom(PackageEntries(990, 3)), IsEmpty());
    EXPECT_FALSE(run.UnfinishedInstallRecordExists());
}

} // namespace
