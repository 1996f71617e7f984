// Unattended runs that bring an installed game to another revision, or leave it, as the user
// answers the program's questions; and runs that find the package in a cache.
#include "tests/e2e/scenario_test.h"
#include "tests/support/case_name.h"

namespace {

using namespace e2e;

// A game directory after a run that started the game.
const Lines kStartedGame{"TrolvikAutoUpdate.log", "changes.log", "trolvik.exe",
                         "working_directory.txt"};

const WindowStep kUpgradeQuestionYes{
    .caption = "Upgrade Trolvik to r990?",
    .button = "Yes",
    .texts = {"There is a newer revision available (r990) for \"Last Nightly\". Current installed "
              "revision is r987. Do you wish to upgrade?",
              "[ ] Don't ask next time, just upgrade/downgrade"}};

const std::vector<Scenario> kQuestionScenarios{
    {.name = "UpgradeAnsweredYes",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true},
     .arguments = "/auto",
     .packagesOnServer = {990},
     // An outdated package, which the run clears away once the new one is complete; the server
     // answers the range request for the new one's end with all of it, which is downloaded whole.
     .cachedPackages = {{"LastNightly", 987}},
     .windows = {kUpgradeQuestionYes},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     AskedAndAnsweredYes(), DownloadedPackage("LastNightly", 990),
                     RangesNotServed(), Unpacking("LastNightly", 990), GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {}), kStartedGame}),
     .downloadedPackages = {990, 990}},
    {.name = "UpgradeAnsweredYesWithDontAskTicked",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true},
     .arguments = "-AUTO",
     .packagesOnServer = {990},
     .windows = {{.caption = "Upgrade Trolvik to r990?",
                  .button = "Yes",
                  .tick = "Don't ask next time, just upgrade/downgrade",
                  .texts = {"[x] Don't ask next time, just upgrade/downgrade"}}},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     AskedAndAnsweredYes(), DownloadedPackage("LastNightly", 990),
                     Unpacking("LastNightly", 990), GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {}), kStartedGame}),
     .downloadedPackages = {990},
     .settingsAfter = Settings{.skipChangeLog = true, .askBeforeUpdate = false}},
    // The tick counts only with a Yes: the question comes again next time.
    {.name = "UpgradeAnsweredNoWithDontAskTicked",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true},
     .arguments = "/auto",
     .packagesOnServer = {990},
     .windows = {{.caption = "Upgrade Trolvik to r990?",
                  .button = "No",
                  .tick = "Don't ask next time, just upgrade/downgrade"}},
     .runLog = Join({CheckForUpdates(false, 990),
                     InstalledRevision(987),
                     RevisionsDiffer(),
                     {"User want to be asked before update, so ask user"},
                     GameStarted()}),
     .gameAfter = "r987",
     .gameDirectoryAfter = kStartedGame},
    // The public server runs an older revision; its package still comes from the nightly server,
    // into the public server's cache. The change log has nothing to tell about a downgrade.
    {.name = "DowngradeToThePublicServerAnsweredYes",
     .installedGame = "r990",
     .settings = {.revisionSource = 1},
     .arguments = "/auto",
     .packagesOnServer = {988},
     .windows = {{.caption = "Downgrade Trolvik to r988?",
                  .button = "Yes",
                  .texts = {"The revison reported for \"#ruzazizaraz - Public Server\" is r988, "
                            "which is lower than the currently installed r990. Do you wish to "
                            "downgrade?"}},
                 {.caption = "Change Log",
                  .button = "Close",
                  .texts = {"Trolvik have been updated to a lower revision than before. Therefor "
                            "no changes are displayed here."}}},
     .runLog = Join({CheckForUpdates(false, 988), InstalledRevision(990), RevisionsDiffer(),
                     AskedAndAnsweredYes(), DownloadedPackage("CoopPublicServer", 988),
                     Unpacking("CoopPublicServer", 988), ChangeLogShown(false), GameStarted()}),
     .gameAfter = "r988",
     .gameDirectoryAfter = Join({CacheAfterInstall({}, {988}), kStartedGame}),
     .downloadedPackages = {988}},
};
INSTANTIATE_TEST_SUITE_P(Questions, ScenarioTest, testing::ValuesIn(kQuestionScenarios),
                         test_support::CaseName());

// The warning when trolvik.exe has no revision that the program can read.
Lines UnreadableRevisionWarning(const std::string& answer) {
    return {"** DIALOG BEGIN**",
            "WARNING: Failed to read current installed revision from trolvik.exe. ",
            "",
            "Please check that your Trolvik installation is correct and that the correct path to "
            "Trolvik directory is given. ",
            "",
            "Current path to Trolvik directory is: ",
            "  {game}\\ ",
            "Configuration file of TrolvikAutoUpdate is ",
            "  {work}\\TrolvikAutoUpdate.ini",
            "",
            "Abort = Quit",
            "Ignore = Continue (you will get asked to upgrade or not)",
            "** DIALOG END **",
            "User selected \"" + answer + "\"" +
                (answer == "Ignore" ? " -> ForceUpdate := True" : "")};
}

const std::vector<Scenario> kUnreadableRevisionScenarios{
    // A quiet end: no error box follows, nothing is installed or started.
    {.name = "UnreadableRevisionAnsweredAbort",
     .installedGame = "unreadable",
     .settings = {.skipChangeLog = true},
     .arguments = "/auto",
     .packagesOnServer = {990},
     .windows = {{.caption = "Warning", .button = "Abort"}},
     .runLog = Join({CheckForUpdates(false, 990),
                     InstalledRevision(-1),
                     UnreadableRevisionWarning("Abort"),
                     {"QuitException detected with message: Upgrade aborted"}}),
     .gameAfter = "unreadable",
     .gameDirectoryAfter = {"TrolvikAutoUpdate.log", "trolvik.exe"}},
    // Ignore installs the offered revision without a question.
    {.name = "UnreadableRevisionAnsweredIgnore",
     .installedGame = "unreadable",
     .settings = {.skipChangeLog = true},
     .arguments = "/auto",
     .packagesOnServer = {990},
     .windows = {{.caption = "Warning", .button = "Ignore"}},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(-1),
                     UnreadableRevisionWarning("Ignore"), RevisionsDiffer(), UpdateWithoutAsking(),
                     DownloadedPackage("LastNightly", 990), Unpacking("LastNightly", 990),
                     GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {}), kStartedGame}),
     .downloadedPackages = {990}},
};
INSTANTIATE_TEST_SUITE_P(UnreadableRevision, ScenarioTest,
                         testing::ValuesIn(kUnreadableRevisionScenarios), test_support::CaseName());

// The nightly server has no packages here: the run must find the package on disk.
const std::vector<Scenario> kCacheScenarios{
    // Nothing is cleared when the package is there, not even an outdated one.
    {.name = "PackageAlreadyCached",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true, .askBeforeUpdate = false},
     .arguments = "/auto",
     .cachedPackages = {{"LastNightly", 988}, {"LastNightly", 990}},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     UpdateWithoutAsking(), PackageFoundInCache(), Unpacking("LastNightly", 990),
                     GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({988, 990}, {}), kStartedGame})},
    // Copied, not moved, after the current cache has been cleared of outdated packages.
    {.name = "PackageInTheOtherSourcesCache",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true, .askBeforeUpdate = false},
     .arguments = "/auto",
     .cachedPackages = {{"LastNightly", 987}, {"CoopPublicServer", 990}},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     UpdateWithoutAsking(), PackageFoundInCache(), Unpacking("LastNightly", 990),
                     GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {990}), kStartedGame})},
};
INSTANTIATE_TEST_SUITE_P(Cache, ScenarioTest, testing::ValuesIn(kCacheScenarios),
                         test_support::CaseName());

// Game directories that real installations have: letters the legacy code page cannot hold, and
// punctuation that unzip.exe would read as a pattern. Download, unpacking and start find them.
const std::vector<Scenario> kGameDirectoryScenarios{
    {.name = "CyrillicJapaneseAndPunctuation",
     .installedGame = "r987",
     .gameDirectoryName = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 "
                          "[nightly] it's #1; 50% & more!",
     .settings = {.skipChangeLog = true, .askBeforeUpdate = false},
     .arguments = "/auto",
     .packagesOnServer = {990},
     .runLog = Join({CheckForUpdates(false, 990), InstalledRevision(987), RevisionsDiffer(),
                     UpdateWithoutAsking(), DownloadedPackage("LastNightly", 990),
                     Unpacking("LastNightly", 990), GameStarted()}),
     .gameAfter = "r990",
     .gameDirectoryAfter = Join({CacheAfterInstall({990}, {}), kStartedGame}),
     .downloadedPackages = {990}},
};
INSTANTIATE_TEST_SUITE_P(GameDirectories, ScenarioTest, testing::ValuesIn(kGameDirectoryScenarios),
                         test_support::CaseName());

} // namespace
