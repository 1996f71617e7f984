// Every window of a run read from outside the program, as a screen reader reads it: the window
// driver takes the names and values that the accessibility interfaces give for each control. Each
// window must give out every text that a sighted user reads there.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The configuration window and the message about the settings file share this caption, so rows
// with it rely on the order in which the two come up. The notice of a newer updater spells the
// same version out in its text.
constexpr const char* kTitle = "Trolvik Auto Update 1.1";

// One window: what it must give out, then what the user does there (nothing for a notice).
struct Reading {
    // The test hands this on as it stands; only texts go through Expand(), so placeholders belong
    // there.
    std::string window; // its caption, or for a window without one a text it shows
    Lines texts;
    std::string press{};
    std::string tick{};
};

// One row of kReaderRuns: the state before the start, the program's arguments and the windows in
// the order in which they are met. Left at its defaults, a row has a settings file, no installed
// game and no newer updater.
struct ReaderRun {
    std::string name;
    std::string installedGame{};
    bool settingsFile = true;
    // Written only when settingsFile is true; otherwise the values here have no effect.
    Settings settings{};
    std::string arguments{};
    int announcedUpdaterVersion = 3;
    bool brokenPackage = false;
    std::vector<Reading> readings;
};

// GoogleTest finds this through the namespace of ReaderRun, so the two have to stay in the same
// one.
void PrintTo(const ReaderRun& run, std::ostream* out) {
    *out << run.name;
}

// The marks match the defaults in Settings, some of them reversed: skipChangeLog = false appears
// as "[x] Show the change log after update", but skipGUI = false as "[ ] Don't show this dialog at
// next startup". This list has to be defined before kReaderRuns, which copies it while the file's
// globals are initialized in order of definition.
const Lines kConfigurationWindow{"Trolvik Directory:",
                                 "{game}",
                                 "Browse...",
                                 "Revision Source:",
                                 "(*) Latest nightly",
                                 "( ) #ruzazizaraz - Public Server",
                                 "Follows the latest",
                                 "Revision...",
                                 "Update Process:",
                                 "[x] Check for new versions of the updater program",
                                 "[x] Ask before updating Trolvik",
                                 "[ ] Ask before overwriting files, when unziping",
                                 "[x] Clear the zip-file cache from outdated zip-files",
                                 "[x] Show the change log after update",
                                 "[x] Start Trolvik",
                                 "[ ] Don't show this dialog at next startup",
                                 "About",
                                 "Update & Play"};

// A window may take several rows. In the first run the tick leaves the configuration window open
// and brings up the settings-file message; after its OK the same window is met again for "Update &
// Play". Empty texts demand nothing, so such a row serves for its action. Rows with neither press
// nor tick are notices that the test leaves alone. The runs with /auto do not begin at the
// configuration window.
const std::vector<ReaderRun> kReaderRuns{
    // A first start in an empty directory: the configuration window, About, the settings-file
    // message, the install question, the download notice, the unzip window, the change log and the
    // notice of the game's start.
    {.name = "FirstInstallFromTheConfigurationWindow",
     .settingsFile = false,
     .readings =
         {{.window = kTitle, .texts = kConfigurationWindow, .press = "About"},
          {.window = "About",
           .texts = {kTitle,
                     "Trolvik Auto Update is free: you may use it and pass it on without paying "
                     "for it.",
                     "New versions are announced in the program's thread on the Trolvik community "
                     "forum. Please report bugs there as well.",
                     "Website", "Close"},
           .press = "Close"},
          {.window = kTitle, .texts = {}, .tick = "Don't show this dialog at next startup"},
          {.window = kTitle,
           .texts =
               {"To show this dialog again, remove or edit: \"{work}\\TrolvikAutoUpdate.ini\". "
                "Or use the command line option /noauto to force this window to be shown no "
                "matter what the config file says.",
                "OK"},
           .press = "OK"},
          {.window = kTitle, .texts = {}, .press = "Update & Play"},
          {.window = "Confirm",
           .texts = {"trolvik.exe does not exist in the selected Trolvik directory. ", "",
                     "Do you wish to install (unzip) to \"{game}/\"?", "Yes", "No"},
           .press = "Yes"},
          {.window = "Please wait while downloading Trolvik nightly...",
           .texts = {"Please wait while downloading Trolvik nightly..."}},
          {.window = "Unzip",
           .texts = {"Unzipping {game}\\AutoUpdateCache\\LastNightly\\" + PackageName(990) +
                     " ..."}},
          {.window = "Change Log",
           .texts = {"r981 | aurora", "Change number 981.", "[ ] Don't show this dialog again",
                     "Close"},
           .press = "Close"},
          {.window = "Starting Trolvik nightly ...", .texts = {"Starting Trolvik nightly ..."}}}},
    // The notice of a newer updater, then the upgrade question, answered No.
    {.name = "NewUpdaterAndUpgradeQuestion",
     .installedGame = "r987",
     .arguments = "/auto",
     .announcedUpdaterVersion = 4,
     .readings =
         {{.window = "New version of Trolvik Auto Update",
           .texts = {"A new version \"Trolvik Auto Update 1.2\" is available. While Trolvik "
                     "Auto Update 1.1 can update Trolvik nightlies it can not update "
                     "itself. So you need to manually download and upgrade to the new "
                     "version.",
                     "{self}/download/", "(hint: the text is selectable so you can copy the URL)",
                     "Ok", "Quit", "[ ] Don't check for updates of Trolvik Auto Update anymore"},
           .press = "Ok"},
          {.window = "Upgrade Trolvik to r990?",
           .texts = {"There is a newer revision available (r990) for \"Last Nightly\". "
                     "Current installed revision is r987. Do you wish to upgrade?",
                     "[ ] Don't ask next time, just upgrade/downgrade", "Yes", "No"},
           .press = "No"}}},
    // The window where the player goes back to a revision, opened from the configuration window
    // of a game kept at r988; following the latest again leads to the upgrade question.
    {.name = "RevisionWindow",
     .installedGame = "r987",
     .settings = {.pinnedRevision = 988},
     .readings = {{.window = kTitle,
                   .texts = {"Stays at r988", "Revision..."},
                   .press = "Revision..."},
                  {.window = "Revision of Trolvik",
                   .texts = {"Installed now: r987",
                             "Updates keep Trolvik at r988, whatever \"Last Nightly\" offers.",
                             "Known revisions:", "Revision:", "988", "Install and stay at it",
                             "Follow the latest again", "Close"},
                   .press = "Follow the latest again"},
                  {.window = "Upgrade Trolvik to r990?", .texts = {}, .press = "No"}}},
    // The toolkit's warning dialog.
    {.name = "UnreadableInstalledRevision",
     .installedGame = "unreadable",
     .arguments = "/auto",
     .readings =
         {{.window = "Warning",
           .texts = {"WARNING: Failed to read current installed revision from trolvik.exe. ",
                     "Current path to Trolvik directory is: ", "  {game}\\ ", "Abort = Quit",
                     "Ignore = Continue (you will get asked to upgrade or not)", "Abort", "Ignore"},
           .press = "Abort"}}},
    // The system's message box.
    {.name = "PackageCannotBeUnpacked",
     .installedGame = "r987",
     .settings = {.skipChangeLog = true, .askBeforeUpdate = false},
     .arguments = "/auto",
     .brokenPackage = true,
     .readings = {{.window = "Error",
                   .texts = {"ERROR: Unzip process failed!", "OK"},
                   .press = "OK"}}},
};

class ScreenReaderTest : public testing::TestWithParam<ReaderRun> {};

// Looks for each wanted text as a whole line, in any order, and ignores extra lines: "r981" would
// not be found in "r981 | aurora". One line read satisfies two equal wanted texts, and an empty
// wanted list succeeds.
testing::AssertionResult ReadsEveryText(const Lines& read, const Lines& wanted) {
    Lines missing;
    for (const std::string& text : wanted) {
        if (std::ranges::find(read, text) == read.end()) {
            missing.push_back(text);
        }
    }
    if (missing.empty()) {
        return testing::AssertionSuccess();
    }
    // The plain auto makes a copy: operator<< returns a reference to the temporary result, which
    // is gone after this statement.
    auto failure = testing::AssertionFailure() << "a screen reader misses:\n";
    // The bars make spaces at either end visible. They count in the comparison, and some wanted
    // texts have them.
    for (const std::string& text : missing) {
        failure << "  |" << text << "|\n";
    }
    failure << "it reads:\n";
    for (const std::string& line : read) {
        failure << "  |" << line << "|\n";
    }
    return failure;
}

// The files on disk and everything the servers offer are set up before StartProgram(), since the
// program may ask for them as soon as it runs.
TEST_P(ScreenReaderTest, ReadsEveryTextOfEveryWindow) {
    const ReaderRun& scenario = GetParam();
    EndToEndRun run(scenario.settingsFile, "game");
    if (!scenario.installedGame.empty()) {
        run.InstallGame(scenario.installedGame);
    }
    if (scenario.settingsFile) {
        run.WriteSettings(scenario.settings);
    }
    // The table depends on 990: the upgrade questions name r990, and the unzip window shows the
    // path of its package.
    run.OfferRevisions(990, 988);
    if (scenario.brokenPackage) {
        run.ServeBrokenPackage(990);
    } else {
        // The test does nothing at the download notice to hold it open, so the slow delivery gives
        // it time to be read.
        run.ServeSlowPackage(990, 3s);
    }
    run.AnnounceUpdaterVersion(scenario.announcedUpdaterVersion);

    run.StartProgram(scenario.arguments);
    for (const Reading& reading : scenario.readings) {
        SCOPED_TRACE("window \"" + reading.window + "\"");
        // Reading comes before the tick or press, which may change or close the window. EXPECT
        // rather than ASSERT lets the loop go on after a missing text, so the later windows are
        // still answered and the program can end.
        EXPECT_TRUE(ReadsEveryText(run.ReadWindow(reading.window), run.Expand(reading.texts)));
        if (!reading.tick.empty()) {
            run.Tick(reading.window, reading.tick);
        }
        if (!reading.press.empty()) {
            run.MeetWindow({.caption = reading.window, .button = reading.press});
        }
    }
    // Status 0 is expected of every run, also after Abort and after the failed unpacking.
    EXPECT_EQ(run.WaitForProgramEnd(), 0u);
}

// The last argument generates each row's part of the test name, which GoogleTest wants unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenReaderTest, testing::ValuesIn(kReaderRuns),
                         test_support::CaseName());

} // namespace
