#include "updater/unit_Updater.h"

#include "platform/named_lock.h"
#include "updater/install_waits.h"
#include "updater/logged_run.h"

#include <optional>

void TUpdater::RunInGameFolder(const std::function<void(TRunLog&)>& steps) {
    // Held until the run log is saved, so that a run waiting for this one finds the folder, the
    // cache and the log as this run leaves them. In the global namespace: a scheduled run may
    // start in another session than the user's.
    std::optional<platform::NamedLock> folderLock;
    RunLogged(TrolvikFolder().RunLog(), [&](TRunLog& log) {
        LogSettings(log);
        WaitForOtherUpdates(FFrontEnd, log,
                            folderLock.emplace(platform::DirectoryLockName(
                                "Global\\TrolvikAutoUpdate.", FTrolvikDir)));
        // Back to the cursor before the run, on every way out, before the run log is saved.
        const BusyCursor busy(FFrontEnd);
        steps(log);
    });
}

void TUpdater::AutoUpdate(bool ForceUpdate) {
    RunInGameFolder([&](TRunLog& log) {
        CheckForUpdates(log, ForceUpdate);
        if (FShouldTrolvikBeStarted) {
            StartTrolvik(log);
        } else {
            log.emplace_back("User don't want Trolvik to be started");
        }
    });
}
