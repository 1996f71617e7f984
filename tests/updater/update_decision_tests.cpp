// The update decision from its facts: what the run logs, asks and does in every case.
#include "tests/support/case_name.h"
#include "tests/updater/run_log_items.h"
#include "updater/update_decision.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by GoogleTest beside the type, which lives in no namespace.
static void PrintTo(const UpdateStep& step, std::ostream* out) {
    *out << "action " << static_cast<int>(step.action) << (step.force ? " forced" : "")
         << (step.takeSkipNextTime ? " taking the check box" : "") << ", log:";
    // Puts each log item on a line of its own, so that a failed comparison shows at which item two
    // steps part.
    for (const std::string& item : step.log) {
        *out << "\n  " << item;
    }
}

namespace {

using run_log_items::kDifferent;
using run_log_items::kMayBeIncomplete;
using run_log_items::kPreCheck;
using run_log_items::kReinstall;

// These texts are compared character by character with what the decision logs, spelling included,
// so a change of wording there has to be repeated here.
constexpr const char* kChecking = "Checking which revsion is installed localy at the moment ...";
constexpr const char* kJustUpdate = "User don't want to get asked, so just update";
constexpr const char* kAskUser = "User want to be asked before update, so ask user";
// Expected in place of kAskUser when a revision is pinned and asking is left on: the pin takes the
// question away. With asking off, a pinned run logs kJustUpdate like any other.
constexpr const char* kPinnedUpdate = "Trolvik stays at the pinned revision, so just update";
// Belongs to the log of a step, not of the decision, because it may be written only after the user
// has answered.
constexpr const char* kYes = "User wanted to update, so lets do so :)";

// Its log stays empty because the reason for updating already ends the decision's own log.
const UpdateStep kUpdate{.action = UpdateAction::Update};
// Differs from kUpdate by the force flag alone; UpdateStep is compared as a whole, so a lost flag
// fails the row.
const UpdateStep kForcedUpdate{.action = UpdateAction::Update, .force = true};
// The answers to the warning that the installed revision cannot be read.
const UpdateStep kAborted{.log = {"User selected \"Abort\""}, .action = UpdateAction::Quit};
// Takes up the log where the warning interrupted it. The decision's log ends with the dialog item,
// so the pre-check, the difference and the reason to update appear here, after the answer, and not
// in the row's log.
const UpdateStep kIgnored{
    .log = {"User selected \"Ignore\" -> ForceUpdate := True", kPreCheck, kDifferent, kJustUpdate},
    .action = UpdateAction::Update,
    .force = true};
// The step behind a Yes to an ordinary update question. The check box counts here because a
// question was shown; the steps taken without an update question leave takeSkipNextTime unset.
const UpdateStep kUpdateOnYes{
    .log = {kYes}, .action = UpdateAction::Update, .takeSkipNextTime = true};

// One set of facts and the whole decision expected from it. The defaults describe a decision that
// asks nothing, so a row names just what differs. Designated initialisers must follow the order of
// declaration, so moving a field here means moving it in the rows too.
struct DecisionRow {
    const char* name;
    UpdateFacts facts{};
    // The revision the run aims at: the pinned one when there is a pin, otherwise the offered one.
    // With 120 offered and 119 pinned it is 119.
    std::int32_t target = -1;
    // The revision that counts as installed, which need not be the one read from the game. It
    // stays at -1 in rows where the game is unreadable or, as in a forced run, is not looked at.
    std::int32_t installed = -1;
    // What is logged before any answer. In a row with a question, the rest of the log is in step
    // and afterNo.
    std::vector<std::string> log{};
    UpdateQuestionKind question = UpdateQuestionKind::None;
    // Stays empty for the warning about an unreadable revision as well; the caption is expected
    // only with a question of kind Update.
    std::string caption{};
    // Without a question this is done at once; with one it follows the first answer, which is Yes
    // for an update and Abort for the warning. Left out, it is a default UpdateStep, which is what
    // equal revisions must give.
    UpdateStep step{};
    // Follows the second answer, No or Ignore. Rows with a plain update question leave it at its
    // default, so a No there logs nothing more.
    UpdateStep afterNo{};
};

// GoogleTest finds this by the type of its argument and prints the row's name instead of its raw
// bytes.
void PrintTo(const DecisionRow& row, std::ostream* out) {
    *out << row.name;
}

// The facts of a run on the latest nightly.
UpdateFacts Facts(UpdateFacts facts) {
    // Overwrites whatever the caller gave, so a row cannot choose a source of its own. The name
    // comes back in the log of pinned runs and in the texts of the questions.
    facts.sourceName = "Last Nightly";
    return facts;
}

// Needs no state: the decision is computed from the facts alone, without a front end, files or a
// server.
class DecisionTableTest : public testing::TestWithParam<DecisionRow> {};

// Uses EXPECT throughout, so one wrong row reports every field that differs and not just the
// first.
TEST_P(DecisionTableTest, LogsAsksAndActsAsTheFactsSay) {
    const DecisionRow& row = GetParam();
    // One call yields the steps for both answers, so the test checks them without anybody having
    // to answer.
    const UpdateDecision decision = DecideUpdate(row.facts);
    EXPECT_EQ(decision.targetRevision, row.target);
    // After an unfinished unpacking this is the revision from before it: read 987, before 985, so
    // 985 is expected although the log still names 987.
    EXPECT_EQ(decision.installedRevision, row.installed);
    EXPECT_EQ(decision.log, row.log);
    EXPECT_EQ(decision.question, row.question);
    EXPECT_EQ(decision.caption, row.caption);
    EXPECT_EQ(decision.step, row.step);
    EXPECT_EQ(decision.afterNo, row.afterNo);
}

// A row's log stops where an answer is needed. For the unfinished unpacking, 987 is offered and
// 987 is read, but 985 counts as installed; 987 is above 985, so the caption says Upgrade instead
// of the run ending as up to date. An offer of -1 against 987 is treated as any lower number and
// gives a downgrade to r-1. GoogleTest needs the case names to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTableTest,
    testing::Values(
        DecisionRow{
            .name = "EqualRevisionsDoNothing",
            .facts = Facts({.offeredRevision = 987, .installedRevision = 987}),
            .target = 987,
            .installed = 987,
            .log = {"Target Revision: 987", kChecking, "Installed revision: 987", kPreCheck}},
        DecisionRow{.name = "ForcedUpdatesWithoutLookingOrAsking",
                    .facts = Facts({.forceUpdate = true, .offeredRevision = 988}),
                    .target = 988,
                    .log = {"Target Revision: 988", kPreCheck, kDifferent, kJustUpdate},
                    .step = kForcedUpdate},
        DecisionRow{.name = "NotAskingUpdatesAtOnce",
                    .facts = Facts({.offeredRevision = 988,
                                    .installedRevision = 987,
                                    .askBeforeUpdate = false}),
                    .target = 988,
                    .installed = 987,
                    .log = {"Target Revision: 988", kChecking, "Installed revision: 987", kPreCheck,
                            kDifferent, kJustUpdate},
                    .step = kUpdate},
        DecisionRow{.name = "ANewerRevisionIsAskedFor",
                    .facts = Facts({.offeredRevision = 988, .installedRevision = 987}),
                    .target = 988,
                    .installed = 987,
                    .log = {"Target Revision: 988", kChecking, "Installed revision: 987", kPreCheck,
                            kDifferent, kAskUser},
                    .question = UpdateQuestionKind::Update,
                    .caption = "Upgrade Trolvik to r988?",
                    .step = kUpdateOnYes},
        DecisionRow{.name = "ALowerRevisionIsAskedForAsADowngrade",
                    .facts = Facts({.offeredRevision = -1, .installedRevision = 987}),
                    .target = -1,
                    .installed = 987,
                    .log = {"Target Revision: -1", kChecking, "Installed revision: 987", kPreCheck,
                            kDifferent, kAskUser},
                    .question = UpdateQuestionKind::Update,
                    .caption = "Downgrade Trolvik to r-1?",
                    .step = kUpdateOnYes},
        // Abort quits; Ignore goes on as a forced run, so no question follows.
        DecisionRow{.name = "AnUnreadableRevisionIsWarnedOf",
                    .facts = Facts({.offeredRevision = 988, .installedRevision = -1}),
                    .target = 988,
                    .log = {"Target Revision: 988", kChecking, "Installed revision: -1",
                            run_log_items::UnreadableRevisionDialog("", "")},
                    .question = UpdateQuestionKind::UnreadableRevision,
                    .step = kAborted,
                    .afterNo = kIgnored},
        // trolvik.exe may carry the offered revision already when the unpacking of it failed.
        DecisionRow{.name = "AfterAnUnfinishedUnpackingTheRevisionBeforeCounts",
                    .facts = Facts({.offeredRevision = 987,
                                    .installedRevision = 987,
                                    .unfinishedInstallBefore = 985}),
                    .target = 987,
                    .installed = 985,
                    .log = {"Target Revision: 987", kChecking, "Installed revision: 987",
                            "The last unpacking into the Trolvik directory did not finish, so "
                            "r985 counts as installed",
                            kPreCheck, kDifferent, kAskUser},
                    .question = UpdateQuestionKind::Update,
                    .caption = "Upgrade Trolvik to r987?",
                    .step = {.log = {kYes},
                             .action = UpdateAction::Update,
                             .force = true,
                             .takeSkipNextTime = true},
                    .afterNo = {.log = {kMayBeIncomplete}}},
        DecisionRow{.name = "AfterAnUnfinishedUnpackingTheSameRevisionIsReinstalled",
                    .facts = Facts({.offeredRevision = 985,
                                    .installedRevision = 987,
                                    .unfinishedInstallBefore = 985,
                                    .askBeforeUpdate = false}),
                    .target = 985,
                    .installed = 985,
                    .log = {"Target Revision: 985", kChecking, "Installed revision: 987",
                            "The last unpacking into the Trolvik directory did not finish, so "
                            "r985 counts as installed",
                            kPreCheck, kReinstall, kJustUpdate},
                    .step = kForcedUpdate},
        DecisionRow{.name = "AfterAnUnfinishedFirstInstallTheUpdateIsForced",
                    .facts = Facts({.offeredRevision = 988,
                                    .installedRevision = -1,
                                    .unfinishedInstallBefore = -1}),
                    .target = 988,
                    .log = {"Target Revision: 988", kChecking, "Installed revision: -1",
                            "The last unpacking into the Trolvik directory did not finish -> "
                            "ForceUpdate := True",
                            kPreCheck, kDifferent, kJustUpdate},
                    .step = kForcedUpdate},
        DecisionRow{.name = "APinnedRevisionIsInstalledWithoutAQuestion",
                    .facts = Facts(
                        {.offeredRevision = 120, .pinnedRevision = 119, .installedRevision = 118}),
                    .target = 119,
                    .installed = 118,
                    .log = {"Target Revision: 119 (pinned; Last Nightly offers 120)", kChecking,
                            "Installed revision: 118", kPreCheck, kDifferent, kPinnedUpdate},
                    .step = kUpdate},
        DecisionRow{.name = "AtThePinnedRevisionANewerOneIsNotInstalled",
                    .facts = Facts(
                        {.offeredRevision = 120, .pinnedRevision = 119, .installedRevision = 119}),
                    .target = 119,
                    .installed = 119,
                    .log = {"Target Revision: 119 (pinned; Last Nightly offers 120)", kChecking,
                            "Installed revision: 119", kPreCheck}},
        DecisionRow{.name = "APinnedRevisionBelowTheInstalledOneIsInstalled",
                    .facts = Facts({.offeredRevision = 120,
                                    .pinnedRevision = 118,
                                    .installedRevision = 120,
                                    .askBeforeUpdate = false}),
                    .target = 118,
                    .installed = 120,
                    .log = {"Target Revision: 118 (pinned; Last Nightly offers 120)", kChecking,
                            "Installed revision: 120", kPreCheck, kDifferent, kJustUpdate},
                    .step = kUpdate},
        DecisionRow{.name = "APinnedRevisionStillWarnsOfAnUnreadableGame",
                    .facts = Facts(
                        {.offeredRevision = 120, .pinnedRevision = 119, .installedRevision = -1}),
                    .target = 119,
                    .log = {"Target Revision: 119 (pinned; Last Nightly offers 120)", kChecking,
                            "Installed revision: -1",
                            run_log_items::UnreadableRevisionDialog("", "")},
                    .question = UpdateQuestionKind::UnreadableRevision,
                    .step = kAborted,
                    .afterNo = kIgnored}),
    test_support::CaseName());

// The warning between the markers of its run-log item.
std::string WarningShownIn(const std::string& dialogItem) {
    // Only the lengths of the two markers are used; their text is not compared with the item. They
    // must therefore match what the run log writes, down to the blank that stands before the
    // closing stars of the end marker but not of the begin marker.
    const std::string begin = "** DIALOG BEGIN**\r\n";
    const std::string end = "\r\n** DIALOG END **";
    // The begin marker has 19 characters and the end marker 18, so an item of 47 characters yields
    // the 10 from position 19 on. The item must hold both markers: the sizes are unsigned, and a
    // shorter one would make the subtraction wrap round.
    return dialogItem.substr(begin.size(), dialogItem.size() - begin.size() - end.size());
}

// The texts of the questions, which the table shows only by their captions.
TEST(DecisionQuestionTest, SaysWhatTheRunWouldDo) {
    // A local row is enough here, since the log, the steps and the captions are covered by the
    // table above.
    struct Row {
        UpdateFacts facts{};
        std::string message{};
    };
    // The rows are an upgrade, a downgrade, a reinstall and the unreadable game. In the third, the
    // offered 985 equals the revision before the unfinished update, so the question is about
    // reinstalling although 987 was read from the game. The last row sets the two paths because
    // its warning names them; it takes the expected text out of the log item, which ties the
    // window and the log to the same wording.
    const Row rows[] = {
        {Facts({.offeredRevision = 988, .installedRevision = 987}),
         "There is a newer revision available (r988) for \"Last Nightly\". Current installed "
         "revision is r987. Do you wish to upgrade?"},
        {Facts({.offeredRevision = 986, .installedRevision = 987}),
         "The revison reported for \"Last Nightly\" is r986, which is lower than the currently "
         "installed r987. Do you wish to downgrade?"},
        {Facts({.offeredRevision = 985, .installedRevision = 987, .unfinishedInstallBefore = 985}),
         "The last update of Trolvik did not finish, so the installed game may be incomplete. The "
         "revision reported for \"Last Nightly\" is r985, the one installed before that update. "
         "Do you wish to reinstall it?"},
        {Facts({.offeredRevision = 988,
                .installedRevision = -1,
                .trolvikDir = "C:\\Games\\Trolvik",
                .confPath = "C:\\AU\\TrolvikAutoUpdate.ini"}),
         WarningShownIn(run_log_items::UnreadableRevisionDialog("C:\\Games\\Trolvik",
                                                                "C:\\AU\\TrolvikAutoUpdate.ini"))},
    };
    for (const Row& row : rows) {
        // The rows have no names, but the compared messages differ from row to row, so a failure
        // shows which one it was.
        EXPECT_EQ(DecideUpdate(row.facts).message, row.message);
    }
}

} // namespace
