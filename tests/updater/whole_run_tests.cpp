// Whole update runs in-process: the real TUpdater against a nightly server of its own on the
// loopback, a real package, the real unzip.exe and the stand-in game; the run log item by item.
#include "forms/window_front_end.h"
#include "lookup/network_error.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/game_fixture.h"
#include "tests/updater/run_log_items.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game_fixture::kRevision;
using run_log_items::Concat;
using run_log_items::kDifferent;
using run_log_items::kPreCheck;
using test_support::Window;
using test_support::WindowScript;
using Items = std::vector<std::string>;

// Either a real game file that carries a revision, or a file that exists but has none to read.
enum class Installed { Nightly987, Unreadable };
// How AutoUpdate ends: by returning, with an EQuitException or with an EIdException.
enum class Outcome { Normal, Quit, NetworkError };

// A window the run shows, and the button that answers it; the notices and the unzip window go by
// themselves.
struct WindowStep {
    // Empty for the notices.
    const char* caption;
    // Null means that nothing is clicked, because the window closes without an answer.
    const char* button = nullptr;
};

// One run from the installed game to what the nightly server offers: the fixture's revision.
struct WholeRunCase {
    const char* name;
    Installed installed = Installed::Nightly987;
    // When false, nothing listens on the port the updater was given, so the first request fails.
    bool serverUp = true;
    // When false, the server still delivers a package under the same name, but unzip.exe cannot
    // unpack it. The failure then lies in the unpacking and not in the download.
    bool packageIsSupported = true;
    bool askBeforeUpdate = true;
    bool startTrolvik = false;
    // The windows in the order in which the run must show them.
    std::vector<WindowStep> windows{};
    const char* changeLog = nullptr; // the text of the change-log window, when it comes
    Items expectedLog; // after the settings block; {game}, {zip}, {nightly}, {dialog}, {error}
    Outcome outcome = Outcome::Normal;
    // Read from the game directory after the run. The default says that the installed game was
    // left as it was, as after a No or a failed unpacking.
    std::int32_t revisionAfter = 987;
    // Whether the game from the new package must have run. UpgradeAnsweredNo leaves it false
    // although the log shows a start, because there the old game is started.
    bool newGameStarted = false;
};

// Makes GoogleTest print the case's name instead of its raw bytes.
void PrintTo(const WholeRunCase& runCase, std::ostream* out) {
    *out << runCase.name;
}

const char* const kChecking = "Checking which revsion is installed localy at the moment ...";
// Fits runs in which the server answered: 988 comes from the revision document it serves. The
// unreachable case ends before a target is known and lists its own items.
const Items kStart = {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 988",
                      kChecking};
// The cache is empty at the start, so the package is downloaded here, unlike in a run that finds
// the zip file. The option -o makes unzip.exe overwrite existing files without asking, which a run
// without a user at the console needs. The quotes round the paths are part of the logged command.
const Items kDownloadAndUnpack = {"procedure Update",
                                  "procedure MakeSureZipFileExist",
                                  "Download URL: {nightly}/win32/TRVK-win32-nightly-r988.zip",
                                  "Local file name: {zip}",
                                  "InstallZip procedure",
                                  R"(unzip.exe -o "{zip}" -d "{game}")"};
// Shared by the upgrade and the ignored warning; the text in the window differs between them and
// is checked when the window is answered.
const Items kChangeLogShown = {"User want to see changelog, so get the changes.",
                               "procedure GetChanges", "{game}\\changes.log loaded",
                               "Got changes. Now display them in a window.",
                               "User closed the modal changelog window"};
const Items kGameStarted = {"procedure StartTrolvik", "Starting Trolvik ...",
                            "Succeded to start Trolvik :)"};

// Built from the lists above, which must stay above: objects in one file are initialised in the
// order of their definitions, and a list defined later would still be empty here. In the first run
// the two windows without a caption are the notices around the update, the second of them
// belonging to the start of the game; the ignored warning starts no game and so has one notice.
const std::vector<WholeRunCase> kRuns = {
    {.name = "UpgradeAnsweredYes",
     .startTrolvik = true,
     .windows = {{"Upgrade Trolvik to r988?", "YesButton"},
                 {""},
                 {"Unzip"},
                 {"Change Log", "CloseButton"},
                 {""}},
     .changeLog = game_fixture::kChangesAfter987,
     .expectedLog = Concat({kStart,
                            {"Installed revision: 987", kPreCheck, kDifferent,
                             "User want to be asked before update, so ask user",
                             "User wanted to update, so lets do so :)"},
                            kDownloadAndUnpack,
                            kChangeLogShown,
                            kGameStarted}),
     .revisionAfter = kRevision,
     .newGameStarted = true},
    {.name = "UpgradeAnsweredNo",
     .startTrolvik = true,
     .windows = {{"Upgrade Trolvik to r988?", "NoButton"}, {""}},
     .expectedLog = Concat({kStart,
                            {"Installed revision: 987", kPreCheck, kDifferent,
                             "User want to be asked before update, so ask user"},
                            kGameStarted})},
    {.name = "RevisionDocumentUnreachable",
     .serverUp = false,
     .expectedLog = {"procedure CheckForUpdates", "ForceUpdate = False",
                     "Exception detected with message: {error}"},
     .outcome = Outcome::NetworkError},
    {.name = "UnpackingFails",
     .packageIsSupported = false,
     .askBeforeUpdate = false,
     .windows = {{""}, {"Unzip"}, {"Error", "OK"}},
     .expectedLog = Concat({kStart,
                            {"Installed revision: 987", kPreCheck, kDifferent,
                             "User don't want to get asked, so just update"},
                            kDownloadAndUnpack,
                            {"Damaged zip file deleted from the cache: \"{zip}\" Reason: unzip.exe "
                             "could not unpack it (exit status 81)",
                             "Unzip Failed. Exiting InstallZip procedure by throwing a "
                             "QuitException because Unzip failed",
                             "QuitException detected with message: Unzip failed"}}),
     .outcome = Outcome::Quit},
    {.name = "IgnoreAfterAnUnreadableRevision",
     .installed = Installed::Unreadable,
     .windows = {{"Warning", "Ignore"}, {""}, {"Unzip"}, {"Change Log", "CloseButton"}},
     .changeLog = game_fixture::kChangesAfterUnknown,
     .expectedLog = Concat(
         {kStart,
          {"Installed revision: -1", "{dialog}", "User selected \"Ignore\" -> ForceUpdate := True",
           kPreCheck, kDifferent, "User don't want to get asked, so just update"},
          kDownloadAndUnpack,
          kChangeLogShown,
          {"User don't want Trolvik to be started"}}),
     .revisionAfter = kRevision},
};

// Holds everything a run needs but starts neither the game nor the server; the test does that
// according to its case.
class WholeRunTest : public WorkingDirectoryTest, public testing::WithParamInterface<WholeRunCase> {
protected:
    // The game gets a subdirectory of its own, which has to exist before a game file can be put
    // into it.
    WholeRunTest() {
        test_support::MakeDirectory(GameDirectory());
        updater_.FTrolvikDir = GameDirectory();
        // Shortens the time the start notice stays up, so that the runs do not wait for it.
        updater_.KeepStartNoticeFor(test_support::kQuickNotice);
    }

    [[nodiscard]] std::string GameDirectory() const { return Directory() / "game"; }

    // Must run before AutoUpdate, which reads the installed revision from this file.
    void Install(Installed installed) const {
        const std::string game = GameDirectory() + "\\trolvik.exe";
        // The path of the game file comes from the build as a path of the host and is translated
        // before Windows file functions can use it.
        if (installed == Installed::Nightly987) {
            std::filesystem::copy_file(
                test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE), game);
        } else {
            // The file exists but holds no version, so its revision is read as -1 and the run has
            // to show the warning.
            test_support::WriteFileBytes(game, "MZ, but no program and no version");
        }
    }

    void StartServer(bool packageIsSupported) {
        // Listens on the port already chosen for the fixture, since the updater received its
        // address when it was constructed.
        nightlyServer_.emplace(nightlyPort_);
        // The updater takes its target from this document: "988" and a line end give target
        // revision 988.
        nightlyServer_->Serve("/devs/rev", test_support::Reply::Document("988\n"));
        // The path must agree with the download URL expected in the log, which is built from the
        // target revision.
        nightlyServer_->Serve("/win32/TRVK-win32-nightly-r988.zip",
                              test_support::Reply::Document(
                                  packageIsSupported
                                      ? game_fixture::NightlyPackage(game_fixture::kChangeLog)
                                      : game_fixture::UnsupportedNightlyPackage()));
    }

    // Runs when the expected window appears. It reads the text first, because the click may close
    // the window and take its controls with it.
    static void Answer(Window& window, const WindowStep& step, const char* changeLog) {
        // Made a std::string so that the text is compared and not the addresses of two character
        // arrays.
        if (std::string(step.caption) == "Change Log") {
            EXPECT_EQ(window.Control("Memo1").caption, changeLog);
        }
        if (step.button != nullptr) {
            window.Click(step.button);
        }
    }

    WindowFrontEnd frontEnd_;
    // The nightly server listens there once the test starts it.
    const std::uint16_t nightlyPort_ = test_support::ClosedLoopbackPort();
    // Needs the front end and the port, so both are declared above it; moved up, it would be given
    // a port number not yet set.
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = nightlyPort_})};
    // Empty until StartServer is called. Declared last, it is destroyed first, before the updater
    // and the front end.
    std::optional<test_support::LoopbackHttpServer> nightlyServer_;
};

TEST_P(WholeRunTest, LogsEveryStepFromTheDecisionToTheGame) {
    const WholeRunCase& run = GetParam();
    Install(run.installed);
    if (run.serverUp) {
        StartServer(run.packageIsSupported);
    }
    // The settings have to be in place before LogSettings is called below, because its block is
    // expected at the head of the log.
    updater_.FAskBeforeUpdate = run.askBeforeUpdate;
    updater_.FShouldTrolvikBeStarted = run.startTrolvik;
    // The expected log starts with the settings block as this same updater writes it, so the cases
    // need not repeat the settings. The items of the case are added after the run.
    TRunLog expected;
    updater_.LogSettings(expected);

    Outcome outcome = Outcome::Normal;
    std::string error;
    {
        // Lives in a block of its own, so the script has ended before the results are compared.
        WindowScript script;
        for (const WindowStep& step : run.windows) {
            // Capturing by reference holds here: the case and its window steps belong to the test
            // parameter and outlive the script.
            script.Expect(step.caption,
                          [&step, &run](Window& window) { Answer(window, step, run.changeLog); });
        }
        try {
            // The false is what the log shows as "ForceUpdate = False". Exceptions of other kinds
            // are not caught here and so fail the test.
            updater_.AutoUpdate(false);
        } catch (const EQuitException& quit) {
            outcome = Outcome::Quit;
            error = quit.Message();
        } catch (const EIdException& networkError) {
            outcome = Outcome::NetworkError;
            // The message depends on the system's network error, so it is not written into the
            // case but put in for {error}.
            error = networkError.Message();
        }
    }

    // Done after the run because the error message is not known earlier.
    const Items items = run_log_items::Expand(
        run.expectedLog,
        {{"{game}", GameDirectory()},
         {"{zip}", updater_.GetZipFilePath(kRevision)},
         {"{nightly}", updater_.Servers().nightly},
         {"{dialog}", run_log_items::UnreadableRevisionDialog(GameDirectory(), IniPath())},
         {"{error}", error}});
    expected.insert(expected.end(), items.begin(), items.end());
    // Compares the whole log file byte by byte, line ends included, so a missing, additional or
    // misplaced item fails the test.
    EXPECT_EQ(test_support::ReadFileBytes(GameDirectory() + "\\TrolvikAutoUpdate.log"),
              test_support::CrLfLines(expected));
    EXPECT_EQ(outcome, run.outcome);
    // Checks the game on disk independently of the log: after the ignored warning the revision
    // goes from -1 to the new one, after a failed unpacking it is still 987.
    EXPECT_EQ(GetLocalRevision(GameDirectory()), run.revisionAfter);
    if (run.newGameStarted) {
        EXPECT_EQ(game_fixture::ReportedWorkingDirectory(GameDirectory()), GameDirectory());
    }
}

// Takes the cases from a vector, since they are too long to be read well inside the macro.
INSTANTIATE_TEST_SUITE_P(Runs, WholeRunTest, testing::ValuesIn(kRuns), test_support::CaseName());

} // namespace
