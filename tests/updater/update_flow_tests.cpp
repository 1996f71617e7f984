// Update with a scripted front end: what reaches the unzip runner and the change-log window, and
// what their answers do, with the package's change log written by the stand-in runner.
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "tests/updater/game_fixture.h"
#include "tests/updater/run_log_items.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"
#include "updater/unzip_failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using run_log_items::Concat;
using test_support::FrontEndCall;
using Items = std::vector<std::string>;

// The revision every case updates to. The cases reach an upgrade, a downgrade or equality by
// varying the installed revision around it.
constexpr std::int32_t kTarget = 988;

// One way through Update to r988. The stand-in runner writes changeLog as the game's change log,
// or fails when there is none.
struct FlowCase {
    const char* name;
    std::int32_t installed = 987; // FInstalledRevision as the decision left it
    // Makes Update unpack even when the installed revision equals the target.
    bool force = false;
    bool skipChangeLog = false;
    // The state of the check box the scripted front end reports. It matters only when the
    // change-log window is shown.
    bool tickDontShowAgain = false;
    const char* changeLog = game_fixture::kChangeLog;
    const char* shownChanges = nullptr; // the text of the change-log window; nullptr: none shown
    Items expectedLog;                  // {game} stands for the game directory
    // Empty means that Update must return normally.
    std::string error{};                // the message of the error that leaves Update, if any
    bool quits = false;                 // whether that error is the quiet stop
    // What FSkipChangeLog must be after Update. It becomes true when the box was ticked in the
    // window and stays true when it was so before.
    bool skipChangeLogAfter = false;
};

// Makes GoogleTest print the case's name instead of its raw bytes.
void PrintTo(const FlowCase& flowCase, std::ostream* out) {
    *out << flowCase.name;
}

// Holds no download items because the test puts the package where Update looks for it before the
// run.
const Items kUnpacking = {"procedure Update", "procedure MakeSureZipFileExist",
                          "Zip file found localy", "InstallZip procedure"};
// The last item is written once the file is loaded. A downgrade stops before that and so spells
// out the first two items itself.
const Items kReadingChanges = {"User want to see changelog, so get the changes.",
                               "procedure GetChanges", "{game}\\changes.log loaded"};
const Items kShowingChanges = {"Got changes. Now display them in a window.",
                               "User closed the modal changelog window"};

// Takes the parameter through WithParamInterface, because the base class already brings in
// testing::Test and TestWithParam would bring it in a second time.
class UpdateFlowTest : public WorkingDirectoryTest, public testing::WithParamInterface<FlowCase> {
protected:
    // The test directory itself serves as the game directory, so the change log lands directly in
    // it.
    UpdateFlowTest() { updater_.FTrolvikDir = Directory().Path(); }

    // Must stay declared before updater_, which is initialised with it; members are constructed in
    // the order of declaration.
    test_support::ScriptedFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
};

// Calls Update directly, past the decision, so the test sets the state that the decision would
// have left behind.
TEST_P(UpdateFlowTest, UnpacksThenShowsTheChangesAsAnswered) {
    const FlowCase& row = GetParam();
    updater_.FInstalledRevision = row.installed;
    updater_.FSkipChangeLog = row.skipChangeLog;
    // Set to true so that the runner can be checked to receive this very setting.
    updater_.FAskBeforeOverwrite = true;
    // Comes before the package is written, since the test places the file in the cache itself.
    updater_.PrepareZipCache();
    const std::string zipPath = updater_.GetZipFilePath(kTarget);
    // The unzip runner writes the package's change log, as the tool would.
    test_support::WriteFileBytes(
        zipPath, test_support::MakeZip(
                     {{"changes.log", row.changeLog != nullptr ? row.changeLog : "r988"}}));
    frontEnd_.tickCheckBox = row.tickDontShowAgain;
    // Stays empty if the runner is never called, so the later comparison with true fails both for
    // a wrong answer and for a missing call.
    std::optional<bool> askedBeforeOverwrite;
    // Captures locals of this test by reference, which holds because the runner is called only
    // while Update runs below.
    frontEnd_.unzip = [&](const std::string&, const std::string& targetDir, bool ask, TRunLog&) {
        askedBeforeOverwrite = ask;
        if (row.changeLog == nullptr) {
            // Update must turn this into the quiet stop: the case expects an EQuitException with
            // the message "Unzip failed", not this message.
            throw EUnzipFailed("Unzip process failed", std::nullopt);
        }
        test_support::WriteFileBytes(targetDir + "\\changes.log", row.changeLog);
    };
    TRunLog log;
    std::string error;
    bool quits = false;

    try {
        updater_.Update(log, kTarget, row.force);
    } catch (const EQuitException& quit) {
        // Kept apart from the handler below, so that a quiet stop and an ordinary error with the
        // same message cannot pass for each other.
        quits = true;
        error = quit.Message();
    } catch (const Exception& other) {
        error = other.Message();
    }

    // The log is checked after errors too, so it must hold what was written up to the point of
    // failure.
    EXPECT_EQ(log, run_log_items::Expand(row.expectedLog, {{"{game}", updater_.FTrolvikDir}}));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(quits, row.quits);
    EXPECT_EQ(updater_.FSkipChangeLog, row.skipChangeLogAfter);
    // The expected calls are built in the order they must happen, unpacking before the window, and
    // the comparison at the end checks order and number as well.
    std::vector<FrontEndCall> expectedCalls;
    // Unpacking is due when the revisions differ or the run is forced. Installed 987 against 988
    // unpacks; installed 988 unforced does not, and then nothing may reach the front end.
    if (row.installed != kTarget || row.force) {
        expectedCalls.push_back({FrontEndCall::Kind::Unzip, zipPath, updater_.FTrolvikDir});
        EXPECT_EQ(askedBeforeOverwrite, true);
    }
    if (row.shownChanges != nullptr) {
        expectedCalls.push_back({FrontEndCall::Kind::ChangeLog, "Change Log", row.shownChanges});
    }
    EXPECT_EQ(frontEnd_.Calls(), expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UpdateFlowTest,
    testing::Values(
        FlowCase{.name = "UpgradeListsTheNewEntries",
                 .shownChanges = game_fixture::kChangesAfter987,
                 .expectedLog = Concat({kUnpacking, kReadingChanges, kShowingChanges})},
        FlowCase{.name = "TickedBoxSwitchesTheChangeLogOff",
                 .tickDontShowAgain = true,
                 .shownChanges = game_fixture::kChangesAfter987,
                 .expectedLog = Concat({kUnpacking, kReadingChanges, kShowingChanges}),
                 .skipChangeLogAfter = true},
        FlowCase{.name = "ForcedRunListsEveryEntry",
                 .installed = -1,
                 .force = true,
                 .shownChanges = game_fixture::kChangesAfterUnknown,
                 .expectedLog = Concat({kUnpacking, kReadingChanges, kShowingChanges})},
        FlowCase{.name = "DowngradeShowsOneSentenceInstead",
                 .installed = 990,
                 .shownChanges = "Trolvik have been updated to a lower revision than before. "
                                 "Therefor no changes are displayed here.",
                 .expectedLog = Concat({kUnpacking,
                                        {"User want to see changelog, so get the changes.",
                                         "procedure GetChanges"},
                                        kShowingChanges})},
        FlowCase{.name = "SkippedChangeLogShowsNoWindow",
                 .skipChangeLog = true,
                 .tickDontShowAgain = true,
                 .expectedLog = kUnpacking,
                 .skipChangeLogAfter = true},
        FlowCase{.name = "EqualRevisionsUnforcedDoNothing",
                 .installed = kTarget,
                 .expectedLog = {"procedure Update"}},
        FlowCase{.name = "UnpackingFailureQuitsWithoutChanges",
                 .changeLog = nullptr,
                 .expectedLog = Concat({kUnpacking,
                                        {"Unzip Failed. Exiting InstallZip procedure by throwing "
                                         "a QuitException because Unzip failed"}}),
                 .error = "Unzip failed",
                 .quits = true},
        FlowCase{.name = "ChangeLogPastItsEndShowsNoWindow",
                 .changeLog = "r988 | dev1 | 2008-02-11 | 5 lines\r\n\r\nonly one\r\n",
                 .expectedLog = Concat({kUnpacking, kReadingChanges}),
                 .error = "List index out of bounds (3)"}),
    test_support::CaseName());

} // namespace
