/*
 * Holds an update run back while something else uses the game folder, first logging the text shown
 * to the user. The two waits differ in how they go on: one looks again at each Retry of the user,
 * the other waits for a lock behind a notice. Cancel leaves either of them as EQuitException,
 * after the choice has been logged.
 */
#include "updater/install_waits.h"

#include "platform/files_in_use.h"
#include "updater/unit_QuitException.h"

namespace {

const std::string kGameStillRunning = "Trolvik is still running. Close it, then press Retry.";
const std::string kAnotherUpdateRunning = "Another update of this Trolvik folder is running ...";

std::string DialogItem(const std::string& text) {
    return "** DIALOG BEGIN**\r\n" + text + "\r\n** DIALOG END **";
}

std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

} // namespace

void WaitUntilGameIsClosed(UpdateFrontEnd& frontEnd, TRunLog& log,
                           const std::vector<std::string>& executables) {
    // The holders are asked for anew after each Retry, so pressing it with the game still open
    // brings the question back, with the current holders logged.
    for (std::vector<std::string> holders = platform::ProgramsUsingFiles(executables);
         !holders.empty(); holders = platform::ProgramsUsingFiles(executables)) {
        log.push_back("The files of Trolvik are in use by: " + Listed(holders));
        log.push_back(DialogItem(kGameStillRunning));
        if (!frontEnd.AskToCloseGame(kGameStillRunning)) {
            log.emplace_back("User selected \"Cancel\"");
            throw EQuitException("Trolvik is still running");
        }
        log.emplace_back("User selected \"Retry\"");
    }
}

void WaitForOtherUpdates(UpdateFrontEnd& frontEnd, TRunLog& log, platform::NamedLock& lock) {
    // A free lock is taken at once, with no notice and no log item.
    if (lock.TryAcquire()) {
        return;
    }
    log.push_back(DialogItem(kAnotherUpdateRunning));
    // Another run may take the lock between its release and this run's try: then wait again.
    do {
        // The result of WaitUntilFree is dropped because it does not decide anything here: a false
        // return of the notice means Cancel, and only TryAcquire below makes the lock this run's
        // own.
        if (!frontEnd.WaitBehindNotice(kAnotherUpdateRunning,
                                       [&lock](const platform::StopSignal& stop) {
                                           static_cast<void>(lock.WaitUntilFree(stop));
                                       })) {
            log.emplace_back("User selected \"Cancel\"");
            throw EQuitException("User cancelled waiting for the other update");
        }
    } while (!lock.TryAcquire());
    log.emplace_back("The other update of this Trolvik folder has ended");
}
