// A game kept at a chosen revision: unattended runs bring it there and leave it there whatever the
// nightly server offers, until the settings file no longer names the revision.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/test_files.h"
#include "updater/install_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace e2e;

const Settings kPinned{.skipChangeLog = true, .startGame = false, .pinnedRevision = 988};
const Settings kFollowing{.skipChangeLog = true, .askBeforeUpdate = false, .startGame = false};

constexpr const char* kTitle = "Trolvik Auto Update 1.1";

const Lines kNotStarted{"User don't want Trolvik to be started"};

Lines PinnedTarget() {
    return {"procedure CheckForUpdates", "ForceUpdate = False",
            "Target Revision: 988 (pinned; Last Nightly offers 990)"};
}

Lines RunLogOf(const EndToEndRun& run, const Settings& settings, const Lines& decisionOn) {
    return Join(
        {SettingsBlock(settings, run.SettingsPath(), run.GameDirectory()), run.Expand(decisionOn)});
}

void RunUnattended(EndToEndRun& run) {
    run.StartProgram("/auto");
    ASSERT_EQ(run.WaitForProgramEnd(), 0u);
}

TEST(PinnedRevisionTest, UnattendedRunsStayAtThePinnedRevisionUntilTheKeyIsGone) {
    EndToEndRun run(true, "game");
    run.InstallGame("r987");
    run.WriteSettings(kPinned);
    run.OfferRevisions(990, 988);
    run.ServePackage(988);
    run.ServePackage(990);
    run.AnnounceUpdaterVersion(3);

    // No question: the user chose the revision.
    RunUnattended(run);
    EXPECT_EQ(run.InstalledGame(), "r988");
    EXPECT_EQ(run.RunLogLines(),
              RunLogOf(run, kPinned,
                       Join({PinnedTarget(),
                             InstalledRevision(987),
                             RevisionsDiffer(),
                             {"Trolvik stays at the pinned revision, so just update"},
                             DownloadedPackage("LastNightly", 988),
                             Unpacking("LastNightly", 988),
                             kNotStarted})));
    EXPECT_EQ(run.SavedSettings(), SettingsFileLines(kPinned, run.GameDirectory()));

    RunUnattended(run);
    EXPECT_EQ(run.InstalledGame(), "r988");
    EXPECT_EQ(run.RunLogLines(),
              RunLogOf(run, kPinned,
                       Join({PinnedTarget(),
                             InstalledRevision(988),
                             {"Pre checking if reported revision for current revision source is "
                              "diferent than installed"},
                             kNotStarted})));

    run.WriteSettings(kFollowing);
    RunUnattended(run);
    EXPECT_EQ(run.InstalledGame(), "r990");
    EXPECT_EQ(
        run.RunLogLines(),
        RunLogOf(run, kFollowing,
                 Join({CheckForUpdates(false, 990), InstalledRevision(988), RevisionsDiffer(),
                       UpdateWithoutAsking(), DownloadedOverCachedPackage("LastNightly", 988, 990),
                       RangesNotServed(), UnpackingEveryEntryChanged("LastNightly", 990, 2),
                       kNotStarted})));
    // The package of 988 was asked to give what 990 shares with it.
    EXPECT_EQ(run.DownloadedPackages(), (std::vector<int>{988, 990, 990}));
    // The history of installs, for the way back.
    std::vector<std::pair<std::int32_t, bool>> installs;
    for (const InstallHistoryEntry& entry : ParseInstallHistory(test_support::ReadFileBytes(
             run.GameDirectory() + "\\AutoUpdateCache\\install_history.txt"))) {
        EXPECT_EQ(entry.source, "Last Nightly");
        installs.emplace_back(entry.revision, entry.installed);
    }
    EXPECT_EQ(installs, (std::vector<std::pair<std::int32_t, bool>>{{988, true}, {990, true}}));
}

// From the configuration window: back to the revision installed before, whose package the cache
// still holds, and later to the latest again. Each choice is followed by an update run, which
// starts the game and so ends the program.
TEST(PinnedRevisionTest, TheConfigurationWindowGoesBackAndFollowsTheLatestAgain) {
    EndToEndRun run(true, "game");
    const Settings keeping{.autoClearZipCache = false, .skipChangeLog = true};
    run.InstallGame("r987");
    run.WriteSettings(
        {.autoClearZipCache = false, .skipChangeLog = true, .askBeforeUpdate = false});
    run.AnnounceUpdaterVersion(3);
    run.ServePackage(988);
    run.ServePackage(990);
    run.OfferRevisions(988, 988);
    RunUnattended(run);
    run.OfferRevisions(990, 988);
    RunUnattended(run);
    ASSERT_EQ(run.InstalledGame(), "r990");
    run.WriteSettings(keeping);

    run.StartProgram("");
    EXPECT_THAT(run.MeetWindow({.caption = kTitle, .button = "Revision..."}),
                testing::Contains("Follows the latest"));
    const Lines shown =
        run.MeetWindow({.caption = "Revision of Trolvik", .button = "Install and stay at it"});
    EXPECT_THAT(shown, testing::Contains("Installed now: r990"));
    EXPECT_THAT(shown,
                testing::Contains("Updates follow the latest revision of \"Last Nightly\"."));
    EXPECT_THAT(shown, testing::Contains(testing::StartsWith("( ) r988: installed ")));
    // The way back is typed in already.
    EXPECT_THAT(shown, testing::Contains("988"));
    ASSERT_EQ(run.WaitForProgramEnd(), 0u);
    EXPECT_EQ(run.InstalledGame(), "r988");
    // 990 was asked for its end first, to be rebuilt from 988; the way back finds 988 cached.
    EXPECT_EQ(run.DownloadedPackages(), (std::vector<int>{988, 990, 990}));
    Settings pinned = keeping;
    pinned.pinnedRevision = 988;
    EXPECT_EQ(run.SavedSettings(), SettingsFileLines(pinned, run.GameDirectory()));

    run.StartProgram("");
    EXPECT_THAT(run.MeetWindow({.caption = kTitle, .button = "Revision..."}),
                testing::Contains("Stays at r988"));
    run.MeetWindow({.caption = "Revision of Trolvik", .button = "Follow the latest again"});
    // The question of every update that follows the latest revision.
    run.MeetWindow({.caption = "Upgrade Trolvik to r990?", .button = "Yes"});
    ASSERT_EQ(run.WaitForProgramEnd(), 0u);
    EXPECT_EQ(run.InstalledGame(), "r990");
    EXPECT_EQ(run.SavedSettings(), SettingsFileLines(keeping, run.GameDirectory()));
}

} // namespace
