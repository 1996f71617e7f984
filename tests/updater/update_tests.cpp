// Update with a package in the cache and the real unzip.exe beside the test program: the unpacking,
// the change log and their windows, on the good paths and the failing ones.
#include "forms/window_front_end.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/game_fixture.h"
#include "tests/updater/run_log_items.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game_fixture::kRevision;
using run_log_items::Concat;
using test_support::Window;
using test_support::WindowScript;
using Items = std::vector<std::string>;

// Selects the archive put into the cache. Unsupported makes unzip.exe itself fail, while
// ChangeLogPastItsEnd unpacks well and fails only when the changes are read.
enum class Package { Good, Unsupported, ChangeLogPastItsEnd };

// One way through Update to the fixture's revision. The game directory holds r987 before.
struct UpdateCase {
    const char* name;
    std::int32_t installed = 987; // FInstalledRevision as the decision left it
    bool force = false;
    bool skipChangeLog = false;
    Package package = Package::Good;
    // Each caption becomes one expectation of the window script, so a window that a row should
    // bring has to be listed here.
    Items windows{};                 // captions, in order
    // Also tells whether the box gets ticked: a row with a text expects the change log to be
    // switched off afterwards.
    const char* changeLog = nullptr; // the text of the change-log window, when it comes
    Items expectedLog;               // {game} and {zip} stand for the paths
    std::string error{};             // the message of the error that leaves Update, if any
    bool quits = false;              // whether that error is the quiet stop
    // Tells which game is on the disk at the end. It stays 987 when nothing was unpacked, but is
    // the new revision even if reading the changes fails later.
    std::int32_t revisionAfter = kRevision;
};

void PrintTo(const UpdateCase& updateCase, std::ostream* out) {
    *out << updateCase.name;
}

// The last line is the command given to the real program. With FAskBeforeOverwrite at its default
// of false it carries -o, which overwrites without asking; -d names the target, and the quotes
// keep paths with spaces in one piece.
const Items kUnpacking = {"procedure Update", "procedure MakeSureZipFileExist",
                          "Zip file found localy", "InstallZip procedure",
                          R"(unzip.exe -o "{zip}" -d "{game}")"};
const Items kReadingChanges = {"User want to see changelog, so get the changes.",
                               "procedure GetChanges", "{game}\\changes.log loaded"};
const Items kShowingChanges = {"Got changes. Now display them in a window.",
                               "User closed the modal changelog window"};

// The switch has no default branch, so a compiler can warn when a new enumerator is not handled.
// The return after it is reached only by a value outside the enumeration.
std::string PackageBytes(Package package) {
    switch (package) {
    case Package::Good:
        return game_fixture::NightlyPackage(game_fixture::kChangeLog);
    case Package::Unsupported:
        return game_fixture::UnsupportedNightlyPackage();
    case Package::ChangeLogPastItsEnd:
        return game_fixture::NightlyPackage(
            "r988 | dev1 | 2008-02-11 | 5 lines\r\n\r\nonly one\r\n");
    }
    return {};
}

class UpdateTest : public WorkingDirectoryTest, public testing::WithParamInterface<UpdateCase> {
protected:
    // Puts a real r987 game in place, so that GetLocalRevision has something to read even when the
    // unpacking fails, and a successful run has to overwrite an existing file.
    UpdateTest() {
        updater_.FTrolvikDir = Directory().Path();
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            Directory() / "trolvik.exe");
    }

    // The change-log window checks its text, ticks "Don't show this dialog again" and closes; the
    // failure box of the unpacking is confirmed; the unzip window goes by itself.
    static void Answer(Window& window, const UpdateCase& row) {
        if (window.Caption() == "Error") {
            window.Click("OK");
        } else if (window.Caption() == "Change Log") {
            EXPECT_EQ(window.Control("Memo1").caption, row.changeLog);
            window.Click("SkipDialog");
            // Closing is left to a following step because the tick has to come first: once the
            // window is closed there is no box left to click.
            window.Then([](Window& ticked) { ticked.Click("CloseButton"); });
        }
    }

    WindowFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
};

TEST_P(UpdateTest, UnpacksShowsTheChangesAndLeavesNoWindowBehind) {
    const UpdateCase& row = GetParam();
    updater_.FInstalledRevision = row.installed;
    updater_.FSkipChangeLog = row.skipChangeLog;
    updater_.PrepareZipCache();
    // The contents matter here, unlike with a scripted front end, since the real unzip.exe has to
    // open the archive.
    test_support::WriteFileBytes(updater_.GetZipFilePath(kRevision), PackageBytes(row.package));
    // Keeps a copy of each window that appeared, to be asked after Update whether it is still
    // open.
    std::vector<Window> shown;
    TRunLog log;
    std::string error;
    bool quits = false;
    {
        // The block limits the script to the call of Update, so it is gone before the results are
        // checked. The list and the row used by its handlers are declared outside and outlive it.
        WindowScript script;
        for (const std::string& caption : row.windows) {
            // The expectations are registered in the order of the captions before Update starts,
            // because the change-log window is modal and has to be answered while that call is
            // still running.
            script.Expect(caption, [&shown, &row](Window& window) {
                shown.push_back(window);
                Answer(window, row);
            });
        }
        try {
            updater_.Update(log, kRevision, row.force);
        } catch (const EQuitException& quit) {
            quits = true;
            error = quit.Message();
        } catch (const Exception& other) {
            error = other.Message();
        }
    }

    EXPECT_EQ(log, run_log_items::Expand(row.expectedLog,
                                         {{"{game}", updater_.FTrolvikDir},
                                          {"{zip}", updater_.GetZipFilePath(kRevision)}}));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(quits, row.quits);
    // Holds for the failing rows too: an error that leaves Update must not leave a window behind.
    for (const Window& window : shown) {
        EXPECT_FALSE(window.IsOpen());
    }
    // Read from the game directory itself, so it shows whether the program file was really
    // replaced, whatever the log says.
    EXPECT_EQ(GetLocalRevision(updater_.FTrolvikDir), row.revisionAfter);
    // The switch stays on where it was on before, and goes on where the window came, because
    // Answer ticks the box each time. An unforced run with equal revisions has neither and ends
    // with false.
    EXPECT_EQ(updater_.FSkipChangeLog, row.skipChangeLog || row.changeLog != nullptr);
}

// In the row with the unsupported package unzip.exe ends with status 81. The package is then
// deleted from the cache, the error box is confirmed, Update quits with "Unzip failed" and r987
// stays installed. In the last row the new game is already in place when the changes cannot be
// read, so revisionAfter keeps its default although an error leaves Update.
INSTANTIATE_TEST_SUITE_P(
    Paths, UpdateTest,
    testing::Values(
        UpdateCase{.name = "UpgradeListsTheNewEntries",
                   .windows = {"Unzip", "Change Log"},
                   .changeLog = game_fixture::kChangesAfter987,
                   .expectedLog = Concat({kUnpacking, kReadingChanges, kShowingChanges})},
        UpdateCase{.name = "ForcedRunListsEveryEntry",
                   .installed = -1,
                   .force = true,
                   .windows = {"Unzip", "Change Log"},
                   .changeLog = game_fixture::kChangesAfterUnknown,
                   .expectedLog = Concat({kUnpacking, kReadingChanges, kShowingChanges})},
        UpdateCase{.name = "SkippedChangeLogShowsNoWindow",
                   .skipChangeLog = true,
                   .windows = {"Unzip"},
                   .expectedLog = kUnpacking},
        UpdateCase{.name = "EqualRevisionsUnforcedDoNothing",
                   .installed = kRevision,
                   .expectedLog = {"procedure Update"},
                   .revisionAfter = 987},
        UpdateCase{.name = "UnpackingFailureQuits",
                   .package = Package::Unsupported,
                   .windows = {"Unzip", "Error"},
                   .expectedLog = Concat({kUnpacking,
                                          {"Damaged zip file deleted from the cache: \"{zip}\" "
                                           "Reason: unzip.exe could not unpack it (exit status 81)",
                                           "Unzip Failed. Exiting InstallZip procedure by throwing "
                                           "a QuitException because Unzip failed"}}),
                   .error = "Unzip failed",
                   .quits = true,
                   .revisionAfter = 987},
        UpdateCase{.name = "ChangeLogErrorShowsNoWindow",
                   .package = Package::ChangeLogPastItsEnd,
                   .windows = {"Unzip"},
                   .expectedLog = Concat({kUnpacking, kReadingChanges}),
                   .error = "List index out of bounds (3)"}),
    test_support::CaseName());

} // namespace
