#include "updater/unit_Updater.h"

#include "lookup/proxy_routes.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/text_rules.h"
#include "updater/revision_source.h"
#include "updater/unfinished_install.h"
#include "updater/unit_QuitException.h"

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

struct UpgradeQuestion {
    std::string message;
    std::string caption;
};

UpgradeQuestion ComposeQuestion(std::int32_t target, std::int32_t installed,
                                const std::string& sourceName) {
    if (target > installed) {
        return {"There is a newer revision available (r" + FromInteger(target) + ") for \"" +
                    sourceName + "\". Current installed revision is r" + FromInteger(installed) +
                    ". Do you wish to upgrade?",
                "Upgrade Trolvik to r" + FromInteger(target) + "?"};
    }
    return {"The revison reported for \"" + sourceName + "\" is r" + FromInteger(target) +
                ", which is lower than the currently installed r" + FromInteger(installed) +
                ". Do you wish to downgrade?",
            "Downgrade Trolvik to r" + FromInteger(target) + "?"};
}

// The source offers the revision that was installed before an unpacking that did not finish: the
// game is neither that revision nor another, only a new unpacking makes it whole.
UpgradeQuestion ComposeReinstallQuestion(std::int32_t target, const std::string& sourceName) {
    return {"The last update of Trolvik did not finish, so the installed game may be incomplete. "
            "The revision reported for \"" +
                sourceName + "\" is r" + FromInteger(target) +
                ", the one installed before that update. Do you wish to reinstall it?",
            "Reinstall Trolvik r" + FromInteger(target) + "?"};
}

} // namespace

std::int32_t TUpdater::GetTargetRevision(TRunLog& log) const {
    const std::string url = RevisionDocumentUrl(FRevisionLookupSource);
    std::int32_t target = -1;
    // The proxies met so far (the self-update check's too) come first, however the exchange ends.
    const auto logProxies = [&log] {
        const std::vector<std::string> notes = TakeProxyNotes();
        log.insert(log.end(), notes.begin(), notes.end());
    };
    try {
        FFrontEnd.RunInBackground(
            [&](const platform::StopSignal& stop) { target = GetRevisionFromUrl(url, &stop, FPackageKey); });
    } catch (...) {
        logProxies();
        throw;
    }
    logProxies();
    log.push_back("Target Revision: " + FromInteger(target));
    return target;
}

std::int32_t TUpdater::GetInstalledRevision(TRunLog& log, bool& ForceUpdate) const {
    if (ForceUpdate) {
        return -1;
    }
    log.emplace_back("Checking which revsion is installed localy at the moment ...");
    const std::int32_t installed = GetLocalRevision(FTrolvikDir);
    log.push_back("Installed revision: " + FromInteger(installed));
    if (const auto before = RevisionBeforeUnfinishedInstall(FTrolvikDir)) {
        if (*before != -1) {
            log.push_back("The last unpacking into the Trolvik directory did not finish, so r" +
                          FromInteger(*before) + " counts as installed");
            return *before;
        }
        log.emplace_back(
            "The last unpacking into the Trolvik directory did not finish -> ForceUpdate := True");
        ForceUpdate = true;
        return -1;
    }
    if (installed != -1) {
        return installed;
    }
    const std::string warning = UnreadableRevisionWarning(FTrolvikDir, FConfPath);
    log.push_back("** DIALOG BEGIN**\r\n" + warning + "\r\n** DIALOG END **");
    if (FFrontEnd.WarnUnreadableRevision(warning)) {
        log.emplace_back("User selected \"Abort\"");
        throw EQuitException("Upgrade aborted");
    }
    log.emplace_back("User selected \"Ignore\" -> ForceUpdate := True");
    ForceUpdate = true;
    return -1;
}

void TUpdater::CheckForUpdates(TRunLog& log, bool ForceUpdate) {
    log.emplace_back("procedure CheckForUpdates");
    log.push_back("ForceUpdate = " + text::FromBoolean(ForceUpdate));
    const std::int32_t target = GetTargetRevision(log);
    FInstalledRevision = GetInstalledRevision(log, ForceUpdate);
    // Whatever the revisions say, the files of the game may be a mix of two of them: the
    // unpacking is done again, and the question, if any, says so.
    const bool unfinished =
        !ForceUpdate && RevisionBeforeUnfinishedInstall(FTrolvikDir).has_value();
    log.emplace_back(
        "Pre checking if reported revision for current revision source is diferent than installed");
    const bool sameRevision = target == FInstalledRevision && !ForceUpdate;
    if (sameRevision && !unfinished) {
        return;
    }
    log.emplace_back(sameRevision ? "The reported revision for current revision source is the one "
                                    "installed before the unfinished unpacking, so reinstall it"
                                  : "The reported revision for current revision source is "
                                    "diferent than the installed");
    if (!FAskBeforeUpdate || ForceUpdate) {
        log.emplace_back("User don't want to get asked, so just update");
        Update(log, target, ForceUpdate || unfinished);
        return;
    }
    log.emplace_back("User want to be asked before update, so ask user");
    const std::string sourceName = GetRevisionSourceName(FRevisionLookupSource);
    const UpgradeQuestion question = sameRevision
                                         ? ComposeReinstallQuestion(target, sourceName)
                                         : ComposeQuestion(target, FInstalledRevision, sourceName);
    bool skipNextTime = false;
    if (FFrontEnd.AskToUpdate(question.message, question.caption, skipNextTime)) {
        log.emplace_back("User wanted to update, so lets do so :)");
        FAskBeforeUpdate = !skipNextTime;
        Update(log, target, ForceUpdate || unfinished);
    } else if (unfinished) {
        log.emplace_back("User don't want to update, so Trolvik may be incomplete: the last "
                         "unpacking into the Trolvik directory did not finish");
    }
}
