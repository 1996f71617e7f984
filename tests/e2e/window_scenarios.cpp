// Runs with the windows a user meets around the update itself: the configuration window on a first
// start, the notice of a newer updater, and the change log.
#include "tests/e2e/scenario_test.h"
#include "tests/support/case_name.h"

namespace {

using namespace e2e;

const WindowStep kUpdateAndPlay{.caption = "Trolvik Auto Update 1.1",
                                .button = "Update & Play",
                                .texts = {"[x] Start Trolvik"}};

const Lines kNewUpdaterNotice{
    "A new version \"Trolvik Auto Update 1.2\" is available. While Trolvik Auto Update 1.1 can "
    "update Trolvik nightlies it can not update itself. So you need to manually download and "
    "upgrade to the new version.",
    "", "{self}/download/", "", "(hint: the text is selectable so you can copy the URL)"};

const std::vector<Scenario> kWindowScenarios{
    // No settings yet: the working directory is the game directory, empty. The run installs
    // without reading a revision and shows every change in the package's log.
    {.name = "FirstInstallIntoAnEmptyDirectory",
     .settingsFile = false,
     .packagesOnServer = {990},
     .windows = {kUpdateAndPlay,
                 {.caption = "Confirm", .button = "Yes"},
                 {.caption = "Change Log",
                  .button = "Close",
                  .texts = {"r981 | aurora", "Change number 981.", " ", "r980 | kari",
                            "Change number 980.", "Trolls grew a little taller.", " ", "",
                            "Reached end of changes.txt. There is are 979 more new changes. "}}},
     .runLog = Join({CheckForUpdates(true, 990), RevisionsDiffer(), UpdateWithoutAsking(),
                     DownloadedPackage("LastNightly", 990), Unpacking("LastNightly", 990),
                     ChangeLogShown(true), GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {}),
                                 {"TrolvikAutoUpdate.ini", "TrolvikAutoUpdate.log", "changes.log",
                                  "trolvik.exe", "working_directory.txt"}}),
     .downloadedPackages = {990}},
    // Only the entries newer than the installed revision; the box keeps the window away later.
    {.name = "ChangeLogShownAndSwitchedOff",
     .installedGame = "r987",
     .settings = {.askBeforeUpdate = false},
     .arguments = "/auto",
     .packagesOnServer = {990},
     .windows = {{.caption = "Change Log",
                  .button = "Close",
                  .tick = "Don't show this dialog again",
                  .texts = {"r990 | aurora", "Change number 990.", "Trolls grew a little taller.",
                            " ", "r989 | kari", "Change number 989.", " ", "r988 | bjorn",
                            "Change number 988.", "Trolls grew a little taller.", " ",
                            "[x] Don't show this dialog again"}}},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     UpdateWithoutAsking(), DownloadedPackage("LastNightly", 990),
                     Unpacking("LastNightly", 990), ChangeLogShown(true), GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter =
         Join({CacheAfterInstall({990}, {}),
               {"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe", "working_directory.txt"}}),
     .downloadedPackages = {990},
     .settingsAfter = Settings{.skipChangeLog = true, .askBeforeUpdate = false}},
    // Quit ends the program before the run: no run log, nothing fetched, the settings saved with
    // the check switched off.
    {.name = "NewUpdaterVersionQuitUnattended",
     .installedGame = "r987",
     .arguments = "/auto",
     .packagesOnServer = {990},
     .announcedUpdaterVersion = 4,
     .windows = {{.caption = "New version of Trolvik Auto Update",
                  .button = "Quit",
                  .tick = "Don't check for updates of Trolvik Auto Update anymore",
                  .texts = kNewUpdaterNotice}},
     .gameAfter = "r987",
     .gameDirectoryAfter = {"changes.log", "trolvik.exe"},
     .settingsAfter = Settings{.checkForSelfUpdates = false}},
    {.name = "NewUpdaterVersionQuitFromTheConfigurationWindow",
     .installedGame = "r987",
     .packagesOnServer = {990},
     .announcedUpdaterVersion = 4,
     .windows = {kUpdateAndPlay,
                 {.caption = "New version of Trolvik Auto Update",
                  .button = "Quit",
                  .texts = kNewUpdaterNotice}},
     .gameAfter = "r987",
     .gameDirectoryAfter = {"changes.log", "trolvik.exe"}},
};
INSTANTIATE_TEST_SUITE_P(Windows, ScenarioTest, testing::ValuesIn(kWindowScenarios),
                         test_support::CaseName());

} // namespace
