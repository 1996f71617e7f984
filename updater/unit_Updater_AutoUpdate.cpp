#include "updater/unit_Updater.h"

#include "platform/application.h"
#include "updater/logged_run.h"

void TUpdater::AutoUpdate(bool ForceUpdate) {
    RunLogged(FTrolvikDir + "\\TrolvikAutoUpdate.log", [this, ForceUpdate](TRunLog& log) {
        LogSettings(log);
        platform::Screen::SetCursor(platform::Cursor::Busy);
        CheckForUpdates(log, ForceUpdate);
        if (FShouldTrolvikBeStarted) {
            StartTrolvik(log);
        } else {
            log.emplace_back("User don't want Trolvik to be started");
        }
    });
}
