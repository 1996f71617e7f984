/*
 * Runs one Scenario from start to finish. Prepare sets up the disk and the servers, then the
 * program is started, its windows are met in the listed order, and once it has ended its log,
 * settings, game and downloads are compared with the scenario. The checks are EXPECTs, so one
 * mismatch does not hide the later ones.
 */
#include "tests/e2e/scenario_test.h"

#include "tests/e2e/end_to_end_run.h"

#include <algorithm>

namespace {

using e2e::EndToEndRun;
using e2e::Lines;
using e2e::Scenario;

void Prepare(EndToEndRun& run, const Scenario& scenario) {
    if (!scenario.installedGame.empty()) {
        run.InstallGame(scenario.installedGame);
    }
    if (scenario.settingsFile) {
        run.WriteSettings(scenario.settings);
    }
    run.OfferRevisions(scenario.nightlyRevision, scenario.publicRevision);
    for (int revision : scenario.packagesOnServer) {
        run.ServePackage(revision);
    }
    for (int revision : scenario.brokenPackagesOnServer) {
        run.ServeBrokenPackage(revision);
    }
    for (const e2e::CachedPackage& package : scenario.cachedPackages) {
        run.PutInCache(package);
    }
    run.AnnounceUpdaterVersion(scenario.announcedUpdaterVersion);
}

// The wanted lines must stand next to each other: of a, b, c the pair b, c is found, but a, c is
// not. The test for an empty wanted is needed because a search in an empty shown returns its end
// even then, which would count as a failure.
testing::AssertionResult ShowsInOrder(const Lines& shown, const Lines& wanted) {
    if (wanted.empty() || std::ranges::search(shown, wanted).begin() != shown.end()) {
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure() << "the window showed:\n";
    for (const std::string& line : shown) {
        failure << "  |" << line << "|\n";
    }
    return failure;
}

bool Holds(const Lines& entries, const std::string& entry) {
    return std::ranges::find(entries, entry) != entries.end();
}

} // namespace

TEST_P(ScenarioTest, EndsAsTheUserExpects) {
    const Scenario& scenario = GetParam();
    EndToEndRun run(scenario.settingsFile, scenario.gameDirectoryName);
    Prepare(run, scenario);

    run.StartProgram(scenario.arguments);
    for (const e2e::WindowStep& step : scenario.windows) {
        SCOPED_TRACE("window \"" + step.caption + "\"");
        // MeetWindow returns before the texts are compared, so a wrong text is reported without
        // holding up the steps that follow.
        EXPECT_TRUE(ShowsInOrder(run.MeetWindow(step), run.Expand(step.texts)));
    }
    EXPECT_EQ(run.WaitForProgramEnd(), 0u);

    if (scenario.runLog.empty()) {
        EXPECT_FALSE(run.RunLogExists());
    } else {
        EXPECT_EQ(run.RunLogLines(),
                  e2e::Join({e2e::SettingsBlock(scenario.settings, run.SettingsPath(),
                                                run.GameDirectory()),
                             run.Expand(scenario.runLog)}));
    }
    // Checked for first starts too: a run without a settings file must leave one behind, with
    // scenario.settings unless settingsAfter says otherwise.
    EXPECT_EQ(run.SavedSettings(),
              e2e::SettingsFileLines(scenario.settingsAfter.value_or(scenario.settings),
                                     run.GameDirectory()));
    EXPECT_EQ(run.InstalledGame(), scenario.gameAfter);
    // Taken from the expected entries, not the actual ones; a game started against expectation
    // shows up in the comparison of entries below.
    const bool gameStarted = Holds(scenario.gameDirectoryAfter, "working_directory.txt");
    if (gameStarted) {
        EXPECT_EQ(run.WorkingDirectoryOfStartedGame(), run.GameDirectory());
    }
    // The comparison depends on order, so sorting lets a scenario list its entries as it likes.
    Lines expectedEntries = scenario.gameDirectoryAfter;
    std::ranges::sort(expectedEntries);
    EXPECT_EQ(run.GameDirectoryEntries(), expectedEntries);
    EXPECT_EQ(run.DownloadedPackages(), scenario.downloadedPackages);
}
