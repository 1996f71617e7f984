// The update decision with a scripted front end: which questions come, what they say, and what the
// answers do. The revisions are real: a loopback nightly server and a game fixture.
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/support/zip_writer.h"
#include "tests/updater/run_log_items.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"
#include "updater/unzip_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

using test_support::FrontEndCall;

using run_log_items::kDifferent;
using run_log_items::kMayBeIncomplete;
using run_log_items::kPreCheck;
using run_log_items::kReinstall;

// The item with which Update stops when the target is -1. Rows that are to update use it to show
// that Update was reached, without needing a package or a download.
constexpr const char* kUpdateError =
    "ERROR: (TargetRevision = -1) or ((FInstalledRevision = -1) and not ForceUpdate) = true";

// Stands for the warning's dialog item, which names the test's own directories.
constexpr const char* kDialog = "<dialog>";

// Joins two independent facts, the button and the check box. None is for rows without a question,
// and sets the front end to No without a tick.
enum class Answer { None, Yes, YesTicked, NoTicked };

// One row of the decision. The game is r987 (or unreadable when installed is false); the source
// offers target. Rows that update offer -1, so that Update stops at once with its error item.
struct DecisionCase {
    // The rows fill this struct by position, so a field added or moved in the middle shifts the
    // values of all of them. The two fields at the end have defaults and can be left out.
    const char* name;
    // A forced run does not look up the installed revision: its expected log has no "Checking
    // which revsion" line, and neither warning nor question follows.
    bool force;
    // When false, no trolvik.exe is put into the directory, and the run logs "Installed revision:
    // -1".
    bool installed;
    // The exact body that the server sends for /devs/rev, line end included. Where the test needs
    // the number, std::stoi stops at the line end, so "985\n" gives 985.
    const char* target;
    // A forced run goes ahead without a question even when this is true, and logs the same "User
    // don't want to get asked" line as a run with the setting off.
    bool askBeforeUpdate;
    const char* warningAnswer;   // "Abort" or "Ignore"; nullptr: no warning expected
    const char* questionCaption; // nullptr: no question expected
    const char* questionMessage;
    Answer answer;
    // The whole log in order, not a selection. A step that is added, dropped or reworded in the
    // updater has to be changed here too.
    std::vector<std::string> expectedLog;
    // The setting after the run. The tick counts only together with Yes: YesTicked turns true into
    // false, while NoTicked leaves it true, so a player who refuses once is asked again next time.
    bool expectedAskBeforeUpdate;
    // The record that an earlier unpacking did not finish; nullptr: none.
    const char* unfinishedInstallRecord = nullptr;
    // The package of the target revision lies in the cache, and the unzip runner fails on it.
    bool packageCached = false;
};

// Gives GoogleTest the row's name to print when a case fails, in place of the raw bytes of the
// struct.
void PrintTo(const DecisionCase& decisionCase, std::ostream* out) {
    *out << decisionCase.name;
}

// Joins a real game directory and a real HTTP lookup with a front end that answers from preset
// fields and records its calls. The decision is thus judged by its log and by what the user would
// have been shown, with no window opened.
class DecisionTest : public WorkingDirectoryTest, public testing::WithParamInterface<DecisionCase> {
protected:
    DecisionTest() { updater_.FTrolvikDir = Directory().Path(); }

    // The order of these three matters: updater_ takes a reference to the front end and the port
    // of the server, so both must exist before it.
    test_support::ScriptedFrontEnd frontEnd_;
    test_support::LoopbackHttpServer nightlyServer_;
    TUpdater updater_{
        frontEnd_, {}, test_support::LoopbackServerAddresses({.nightly = nightlyServer_.Port()})};
};

// Sets the scene from the row, runs CheckForUpdates once, then compares the log, the setting, the
// front end's calls and the record of an unfinished unpacking.
TEST_P(DecisionTest, LogsEveryStepAndAsksOnlyWhenWanted) {
    const DecisionCase& row = GetParam();
    if (row.installed) {
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            Directory() / "trolvik.exe");
    }
    // The null pointer means that no record exists, which is not the same as a record that says
    // -1: that one stands for a first install that did not finish.
    if (row.unfinishedInstallRecord != nullptr) {
        // Prepares the cache before the record is written, as the record lies in the
        // AutoUpdateCache directory.
        updater_.PrepareZipCache();
        test_support::WriteFileBytes(updater_.FTrolvikDir +
                                         "\\AutoUpdateCache\\unfinished_install.txt",
                                     row.unfinishedInstallRecord);
    }
    if (row.packageCached) {
        updater_.PrepareZipCache();
        // Stored under the path for the target revision, so the run finds it and logs "Zip file
        // found localy" instead of downloading. It is a proper archive with one entry; the failure
        // comes from the front end, not from the file.
        test_support::WriteFileBytes(updater_.GetZipFilePath(std::stoi(row.target)),
                                     test_support::MakeZip({{"changes.log", "r985"}}));
        // Replaces the unpacking with a failure. The run then ends in InstallZip, the files in the
        // game directory stay as they are, and the record must survive.
        frontEnd_.unzip = [](const std::string&, const std::string&, bool, TRunLog&) {
            throw EUnzipFailed("Unzip process failed", std::nullopt);
        };
    }
    // The revision comes over HTTP as in a real run, so the parsing of the answer is covered as
    // well.
    nightlyServer_.Serve("/devs/rev", test_support::Reply::Document(std::string(row.target)));
    updater_.FAskBeforeUpdate = row.askBeforeUpdate;
    // The null check has to come first, as building a std::string from a null pointer is
    // undefined. Both "Ignore" and nullptr give false; in the second case no warning is expected,
    // and one that came would show in the recorded calls.
    frontEnd_.chooseAbort =
        row.warningAnswer != nullptr && std::string(row.warningAnswer) == "Abort";
    // These two lines take the answer apart again: YesTicked sets both flags, Yes just the first,
    // NoTicked just the second, None neither.
    frontEnd_.answerYes = row.answer == Answer::Yes || row.answer == Answer::YesTicked;
    frontEnd_.tickCheckBox = row.answer == Answer::YesTicked || row.answer == Answer::NoTicked;
    TRunLog log;
    try {
        // Some rows end by an exception and some by a plain return. Both are accepted here, and
        // the comparison of the full log tells a right end from a wrong one.
        updater_.CheckForUpdates(log, row.force);
    } catch (const std::exception&) {
        // Which error ended the run shows in the log.
    }

    // Built at run time because the text contains this test's game directory and ini path, which
    // the rows cannot know.
    const std::string dialogItem =
        run_log_items::UnreadableRevisionDialog(updater_.FTrolvikDir, IniPath());
    // A copy, since the parameter is const and shared by the test case. The replacement works on
    // whole items equal to kDialog, not on text inside an item.
    std::vector<std::string> expected = row.expectedLog;
    std::replace(expected.begin(), expected.end(), std::string(kDialog), dialogItem);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(updater_.FAskBeforeUpdate, row.expectedAskBeforeUpdate);

    // The warning shows exactly what the log records between its markers.
    std::vector<FrontEndCall> expectedCalls;
    // The expected calls are put together in the order in which a run makes them: warning,
    // question, unzip. A row without any of these expects an empty list.
    if (row.warningAnswer != nullptr) {
        const std::string begin = "** DIALOG BEGIN**\r\n";
        const std::string end = "\r\n** DIALOG END **";
        expectedCalls.push_back(
            {FrontEndCall::Kind::UnreadableRevisionWarning, "",
             dialogItem.substr(begin.size(), dialogItem.size() - begin.size() - end.size())});
    }
    // Caption and message are both compared in full, so the rows also fix the wording for an
    // upgrade, a downgrade and a reinstall, with the revisions filled in.
    if (row.questionCaption != nullptr) {
        expectedCalls.push_back(
            {FrontEndCall::Kind::UpdateQuestion, row.questionCaption, row.questionMessage});
    }
    // The call is recorded although it throws, and must name the cached package as source and the
    // game directory as target.
    if (row.packageCached) {
        expectedCalls.push_back({FrontEndCall::Kind::Unzip,
                                 updater_.GetZipFilePath(std::stoi(row.target)),
                                 updater_.FTrolvikDir});
    }
    // Equality of the whole list also catches calls that should not happen, such as a question
    // after a warning that was answered with "Ignore".
    EXPECT_EQ(frontEnd_.Calls(), expectedCalls);
    // Only a finished unpacking removes the record.
    EXPECT_EQ(test_support::PathExists(updater_.FTrolvikDir +
                                       "\\AutoUpdateCache\\unfinished_install.txt"),
              row.unfinishedInstallRecord != nullptr);
}

// The rows with a record show which revision counts. With "985" recorded and trolvik.exe at r987,
// an offer of r987 is an upgrade from r985, although the two numbers would otherwise be equal and
// nothing would happen. An offer of r985 equals the recorded revision but still leads to a
// reinstall, as the game may be incomplete. With "-1" recorded and no readable game, the update is
// forced and the warning is skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTest,
    testing::Values(
        DecisionCase{"EqualRevisionsDoNothing",
                     false,
                     true,
                     "987\n",
                     true,
                     nullptr,
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 987",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: 987", kPreCheck},
                     true},
        DecisionCase{"ForcedUpdatesWithoutLookingOrAsking",
                     true,
                     true,
                     "-1\n",
                     true,
                     nullptr,
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = True", "Target Revision: -1",
                      kPreCheck, kDifferent, "User don't want to get asked, so just update",
                      "procedure Update", kUpdateError},
                     true},
        DecisionCase{"AbortAfterTheWarningQuits",
                     false,
                     false,
                     "988\n",
                     true,
                     "Abort",
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 988",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: -1", kDialog, "User selected \"Abort\""},
                     true},
        DecisionCase{"IgnoreAfterTheWarningForcesWithoutAQuestion",
                     false,
                     false,
                     "-1\n",
                     true,
                     "Ignore",
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: -1",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: -1", kDialog,
                      "User selected \"Ignore\" -> ForceUpdate := True", kPreCheck, kDifferent,
                      "User don't want to get asked, so just update", "procedure Update",
                      kUpdateError},
                     true},
        DecisionCase{"NotAskingUpdatesAtOnce",
                     false,
                     true,
                     "-1\n",
                     false,
                     nullptr,
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: -1",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: 987", kPreCheck, kDifferent,
                      "User don't want to get asked, so just update", "procedure Update",
                      kUpdateError},
                     false},
        DecisionCase{
            "NoToTheUpgradeKeepsAskingEvenTicked",
            false,
            true,
            "988\n",
            true,
            nullptr,
            "Upgrade Trolvik to r988?",
            "There is a newer revision available (r988) for \"Last Nightly\". Current installed "
            "revision is r987. Do you wish to upgrade?",
            Answer::NoTicked,
            {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 988",
             "Checking which revsion is installed localy at the moment ...",
             "Installed revision: 987", kPreCheck, kDifferent,
             "User want to be asked before update, so ask user"},
            true},
        DecisionCase{"YesTickedToTheDowngradeStopsAsking",
                     false,
                     true,
                     "-1\n",
                     true,
                     nullptr,
                     "Downgrade Trolvik to r-1?",
                     "The revison reported for \"Last Nightly\" is r-1, which is lower than the "
                     "currently installed r987. Do you wish to downgrade?",
                     Answer::YesTicked,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: -1",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: 987", kPreCheck, kDifferent,
                      "User want to be asked before update, so ask user",
                      "User wanted to update, so lets do so :)", "procedure Update", kUpdateError},
                     false},
        // trolvik.exe may carry the offered revision already when the unpacking of it failed.
        DecisionCase{
            "AfterAnUnfinishedUnpackingTheRevisionBeforeCounts",
            false,
            true,
            "987\n",
            true,
            nullptr,
            "Upgrade Trolvik to r987?",
            "There is a newer revision available (r987) for \"Last Nightly\". Current installed "
            "revision is r985. Do you wish to upgrade?",
            Answer::NoTicked,
            {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 987",
             "Checking which revsion is installed localy at the moment ...",
             "Installed revision: 987",
             "The last unpacking into the Trolvik directory did not finish, so r985 counts as "
             "installed",
             kPreCheck, kDifferent, "User want to be asked before update, so ask user",
             kMayBeIncomplete},
            true,
            "985\r\n"},
        // A broken nightly pulled: the source offers again the revision from before the unpacking
        // that did not finish, while trolvik.exe already says the newer one.
        DecisionCase{"AfterAnUnfinishedUnpackingTheSameRevisionIsOfferedForReinstalling",
                     false,
                     true,
                     "985\n",
                     true,
                     nullptr,
                     "Reinstall Trolvik r985?",
                     "The last update of Trolvik did not finish, so the installed game may be "
                     "incomplete. The revision reported for \"Last Nightly\" is r985, the one "
                     "installed before that update. Do you wish to reinstall it?",
                     Answer::NoTicked,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 985",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: 987",
                      "The last unpacking into the Trolvik directory did not finish, so r985 "
                      "counts as installed",
                      kPreCheck, kReinstall, "User want to be asked before update, so ask user",
                      kMayBeIncomplete},
                     true,
                     "985\r\n"},
        DecisionCase{"NotAskingReinstallsTheSameRevisionAfterAnUnfinishedUnpacking",
                     false,
                     true,
                     "985\n",
                     false,
                     nullptr,
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: 985",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: 987",
                      "The last unpacking into the Trolvik directory did not finish, so r985 "
                      "counts as installed",
                      kPreCheck, kReinstall, "User don't want to get asked, so just update",
                      "procedure Update", "procedure MakeSureZipFileExist", "Zip file found localy",
                      "InstallZip procedure",
                      "Unzip Failed. Exiting InstallZip procedure by throwing a QuitException "
                      "because Unzip failed"},
                     false,
                     "985\r\n",
                     true},
        // A first install that failed: nothing to warn of, the install is done again.
        DecisionCase{"AfterAnUnfinishedFirstInstallTheUpdateIsForced",
                     false,
                     false,
                     "-1\n",
                     true,
                     nullptr,
                     nullptr,
                     nullptr,
                     Answer::None,
                     {"procedure CheckForUpdates", "ForceUpdate = False", "Target Revision: -1",
                      "Checking which revsion is installed localy at the moment ...",
                      "Installed revision: -1",
                      "The last unpacking into the Trolvik directory did not finish -> "
                      "ForceUpdate := True",
                      kPreCheck, kDifferent, "User don't want to get asked, so just update",
                      "procedure Update", kUpdateError},
                     true,
                     "-1\r\n"}),
    test_support::CaseName());

} // namespace
