/*
 * Turns the facts of a run into a decision: what to do, what to ask first, and which log lines go
 * with each answer. DecideUpdate settles the target revision, then FindInstalledRevision supplies
 * the installed one or switches the run to a forced one. DecideFromRevisions compares the two and
 * fills in a step, with a question where the user is to be asked. If the installed revision cannot
 * be read, a warning is the question, and the result of ignoring it is worked out beforehand. No
 * dialog is shown here: texts and steps are all returned in the UpdateDecision.
 */
#include "updater/update_decision.h"

#include "platform/text_rules.h"

#include <utility>

namespace {

using text::FromInteger;

std::string UnreadableRevisionWarning(const std::string& trolvikDir, const std::string& confPath) {
    return "WARNING: Failed to read current installed revision from trolvik.exe. \r\n"
           "\r\n"
           "Please check that your Trolvik installation is correct and that the correct path to "
           "Trolvik directory is given. \r\n"
           "\r\n"
           "Current path to Trolvik directory is: \r\n"
           "  " +
           trolvikDir +
           "\\ \r\n"
           "Configuration file of TrolvikAutoUpdate is \r\n"
           "  " +
           confPath +
           "\r\n"
           "\r\n"
           "Abort = Quit\r\n"
           "Ignore = Continue (you will get asked to upgrade or not)";
}

void SetUpdateQuestion(UpdateDecision& decision, const std::string& sourceName) {
    const std::int32_t target = decision.targetRevision;
    const std::int32_t installed = decision.installedRevision;
    // Equal revisions must not get here, as whatever is not greater is worded as a downgrade:
    // target 118 with 120 installed asks about going down to r118. DecideFromRevisions sends equal
    // ones to SetReinstallQuestion.
    if (target > installed) {
        decision.message = "There is a newer revision available (r" + FromInteger(target) +
                           ") for \"" + sourceName + "\". Current installed revision is r" +
                           FromInteger(installed) + ". Do you wish to upgrade?";
        decision.caption = "Upgrade Trolvik to r" + FromInteger(target) + "?";
        return;
    }
    decision.message = "The revison reported for \"" + sourceName + "\" is r" +
                       FromInteger(target) + ", which is lower than the currently installed r" +
                       FromInteger(installed) + ". Do you wish to downgrade?";
    decision.caption = "Downgrade Trolvik to r" + FromInteger(target) + "?";
}

// The source offers the revision that was installed before an unpacking that did not finish: the
// game is neither that revision nor another, only a new unpacking makes it whole.
void SetReinstallQuestion(UpdateDecision& decision, const std::string& sourceName) {
    const std::string target = FromInteger(decision.targetRevision);
    decision.message =
        "The last update of Trolvik did not finish, so the installed game may be incomplete. "
        "The revision reported for \"" +
        sourceName + "\" is r" + target +
        ", the one installed before that update. Do you wish to reinstall it?";
    decision.caption = "Reinstall Trolvik r" + target + "?";
}

std::string TargetItem(const UpdateFacts& facts, std::int32_t target) {
    std::string item = "Target Revision: " + FromInteger(target);
    // With 118 pinned and 120 offered, the line ends in "118 (pinned; ... offers 120)", so the log
    // shows both revisions.
    if (facts.pinnedRevision.has_value()) {
        item +=
            " (pinned; " + facts.sourceName + " offers " + FromInteger(facts.offeredRevision) + ")";
    }
    return item;
}

// Sets the installed revision and logs how it was found; false when it cannot be read and the
// warning is to be asked. force becomes true where the run is to install whatever is there.
bool FindInstalledRevision(const UpdateFacts& facts, UpdateDecision& decision, bool& force) {
    // -1 stands for an unknown revision. A forced run keeps it and returns before anything about
    // the installation is logged.
    decision.installedRevision = -1;
    if (force) {
        return true;
    }
    const std::int32_t read = facts.installedRevision.value_or(-1);
    decision.log.emplace_back("Checking which revsion is installed localy at the moment ...");
    decision.log.push_back("Installed revision: " + FromInteger(read));
    // An unfinished unpacking outweighs the revision just read. If 120 is read but 118 was there
    // before, 118 counts as installed, so an offer of 120 still leads to an update instead of
    // passing for up to date.
    if (const auto before = facts.unfinishedInstallBefore) {
        if (*before != -1) {
            decision.log.push_back(
                "The last unpacking into the Trolvik directory did not finish, so r" +
                FromInteger(*before) + " counts as installed");
            decision.installedRevision = *before;
            return true;
        }
        decision.log.emplace_back(
            "The last unpacking into the Trolvik directory did not finish -> ForceUpdate := True");
        // The revision before the unfinished unpacking is unknown too, so there is nothing to
        // compare with. force is the caller's variable, and setting it makes DecideFromRevisions
        // update without a question.
        force = true;
        return true;
    }
    decision.installedRevision = read;
    return read != -1;
}

// From the pre-check on, once the installed revision is known.
void DecideFromRevisions(const UpdateFacts& facts, bool force, UpdateDecision& decision) {
    auto& log = decision.log;
    // Whatever the revisions say, the files of the game may be a mix of two of them: the
    // unpacking is done again, and the question, if any, says so.
    const bool unfinished = !force && facts.unfinishedInstallBefore.has_value();
    log.emplace_back(
        "Pre checking if reported revision for current revision source is diferent than installed");
    // force makes even equal revisions count as different, so a forced run never takes the early
    // return below.
    const bool sameRevision = decision.targetRevision == decision.installedRevision && !force;
    if (sameRevision && !unfinished) {
        // Nothing to do: step and question stay as they were when the decision was created.
        return;
    }
    log.emplace_back(sameRevision ? "The reported revision for current revision source is the one "
                                    "installed before the unfinished unpacking, so reinstall it"
                                  : "The reported revision for current revision source is "
                                    "diferent than the installed");
    // After an unfinished unpacking the step is marked as forced while the local force stays
    // false, so the user can still be asked below.
    const UpdateStep update{.action = UpdateAction::Update, .force = force || unfinished};
    if (!facts.askBeforeUpdate || force) {
        log.emplace_back("User don't want to get asked, so just update");
        decision.step = update;
        return;
    }
    // The user chose the revision: asking whether to go there would only ask again.
    if (facts.pinnedRevision.has_value()) {
        log.emplace_back("Trolvik stays at the pinned revision, so just update");
        decision.step = update;
        return;
    }
    log.emplace_back("User want to be asked before update, so ask user");
    decision.question = UpdateQuestionKind::Update;
    if (sameRevision) {
        SetReinstallQuestion(decision, facts.sourceName);
    } else {
        SetUpdateQuestion(decision, facts.sourceName);
    }
    // This assignment replaces the whole step, so it has to come before the log line and the flag
    // that are set on it.
    decision.step = update;
    decision.step.log = {"User wanted to update, so lets do so :)"};
    decision.step.takeSkipNextTime = true;
    if (unfinished) {
        decision.afterNo.log = {"User don't want to update, so Trolvik may be incomplete: the last "
                                "unpacking into the Trolvik directory did not finish"};
    }
}

} // namespace

UpdateDecision DecideUpdate(const UpdateFacts& facts) {
    UpdateDecision decision;
    decision.targetRevision = facts.pinnedRevision.value_or(facts.offeredRevision);
    decision.log.push_back(TargetItem(facts, decision.targetRevision));
    bool force = facts.forceUpdate;
    // force is passed by reference and may have become true by the time it is handed on.
    if (FindInstalledRevision(facts, decision, force)) {
        DecideFromRevisions(facts, force, decision);
        return decision;
    }
    const std::string warning = UnreadableRevisionWarning(facts.trolvikDir, facts.confPath);
    decision.log.push_back("** DIALOG BEGIN**\r\n" + warning + "\r\n** DIALOG END **");
    decision.question = UpdateQuestionKind::UnreadableRevision;
    decision.message = warning;
    // Here step belongs to Abort and afterNo to Ignore; in the update question it is step that
    // carries the update.
    decision.step = {.log = {"User selected \"Abort\""}, .action = UpdateAction::Quit};
    // Ignore: the run goes on as a forced one, so no question follows.
    UpdateDecision ignored{.targetRevision = decision.targetRevision,
                           .installedRevision = -1,
                           .log = {"User selected \"Ignore\" -> ForceUpdate := True"}};
    // Passing true skips the question, so the separate decision ends with a plain update step that
    // can be moved into afterNo.
    DecideFromRevisions(facts, true, ignored);
    decision.afterNo = std::move(ignored.step);
    // These lines hold only if the user ignores the warning, so they go into afterNo and not into
    // decision.log, ahead of any lines the step already has.
    decision.afterNo.log.insert(decision.afterNo.log.begin(), ignored.log.begin(),
                                ignored.log.end());
    return decision;
}
