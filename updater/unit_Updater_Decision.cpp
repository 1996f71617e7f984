/*
 * Decides whether a run updates, and carries the decision out. CheckForUpdates has the facts
 * gathered, lets DecideUpdate turn them into a question and the steps for yes and no, puts the
 * question through the front end and then does nothing, quits or calls Update. The offered
 * revision comes from the server of the chosen source.
 */
#include "updater/unit_Updater.h"

#include "lookup/proxy_routes.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/text_rules.h"
#include "updater/revision_source.h"
#include "updater/unfinished_install.h"
#include "updater/unit_QuitException.h"
#include "updater/update_decision.h"

std::int32_t TUpdater::GetOfferedRevision(TRunLog& log) const {
    const std::string url = RevisionDocumentUrl(FServers, FRevisionLookupSource);
    std::int32_t offered = -1;
    // The proxies met so far (the self-update check's too) come first, however the exchange ends.
    const auto logProxies = [&log] {
        const std::vector<std::string> notes = TakeProxyNotes();
        log.insert(log.end(), notes.begin(), notes.end());
    };
    try {
        FFrontEnd.RunInBackground([&](const platform::StopSignal& stop) {
            offered = GetRevisionFromUrl(url, stop, FPackageKey);
        });
    } catch (...) {
        // Any exception, a cancel included, goes on unchanged once the proxies are in the log.
        logProxies();
        throw;
    }
    logProxies();
    return offered;
}

UpdateFacts TUpdater::GatherUpdateFacts(TRunLog& log, bool ForceUpdate) const {
    UpdateFacts facts{.forceUpdate = ForceUpdate,
                      .offeredRevision = GetOfferedRevision(log),
                      .pinnedRevision = FPinnedRevision,
                      .sourceName = GetRevisionSourceName(FRevisionLookupSource),
                      .askBeforeUpdate = FAskBeforeUpdate,
                      .trolvikDir = FTrolvikDir,
                      .confPath = FConfPath};
    // A forced run does not look at the folder, so these two facts keep their defaults.
    if (!ForceUpdate) {
        facts.installedRevision = GetLocalRevision(FTrolvikDir);
        facts.unfinishedInstallBefore = RevisionBeforeUnfinishedInstall(FTrolvikDir);
    }
    return facts;
}

void TUpdater::CheckForUpdates(TRunLog& log, bool ForceUpdate) {
    log.emplace_back("procedure CheckForUpdates");
    log.push_back("ForceUpdate = " + text::FromBoolean(ForceUpdate));
    const UpdateDecision decision = DecideUpdate(GatherUpdateFacts(log, ForceUpdate));
    // Set before Update runs, which compares it with the target, finds the installed package by it
    // and starts the change log from it.
    FInstalledRevision = decision.installedRevision;
    log.insert(log.end(), decision.log.begin(), decision.log.end());
    bool skipNextTime = false;
    // Stays true when there is no question, so that decision.step is the one taken.
    bool yes = true;
    switch (decision.question) {
    case UpdateQuestionKind::None:
        break;
    case UpdateQuestionKind::UnreadableRevision:
        yes = FFrontEnd.WarnUnreadableRevision(decision.message);
        break;
    case UpdateQuestionKind::Update:
        yes = FFrontEnd.AskToUpdate(decision.message, decision.caption, skipNextTime);
        break;
    }
    const UpdateStep& step = yes ? decision.step : decision.afterNo;
    log.insert(log.end(), step.log.begin(), step.log.end());
    // Taken over only where the step says so: without the dialog skipNextTime is still false, and
    // would switch asking on.
    if (step.takeSkipNextTime) {
        FAskBeforeUpdate = !skipNextTime;
    }
    switch (step.action) {
    case UpdateAction::Nothing:
        break;
    case UpdateAction::Quit:
        // The exception also leaves AutoUpdate before Trolvik is started, whereas Nothing lets the
        // start go ahead.
        throw EQuitException("Upgrade aborted");
    case UpdateAction::Update:
        Update(log, decision.targetRevision, step.force);
        break;
    }
}
