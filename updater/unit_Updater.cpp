#include "updater/unit_Updater.h"

#include "platform/application.h"
#include "platform/files.h"

// Construction is one ordered list of steps, the application title among them, so the fields are
// assigned in the body rather than in declaration order.
// NOLINTBEGIN(cppcoreguidelines-prefer-member-initializer)
TUpdater::TUpdater(UpdateFrontEnd& frontEnd) : FFrontEnd(frontEnd) {
    FUpdaterVersion = "1.1";
    FUpdaterVersionNumber = 3;
    platform::Application::SetTitle("Trolvik Auto Update " + FUpdaterVersion);
    FInstalledRevision = -1;
    FTrolvikDir = platform::CurrentDirectory();
    FSkipGUI = false;
    FAskBeforeUpdate = true;
    FAutoClearZipCache = true;
    FSkipChangeLog = false;
    FShouldTrolvikBeStarted = true;
    FCheckForSelfUpdates = true;
    FRevisionLookupSource = rsLastNightly;
    FConfPath = platform::CurrentDirectory() + "\\TrolvikAutoUpdate.ini";
    LoadSettings();
}
// NOLINTEND(cppcoreguidelines-prefer-member-initializer)

TUpdater::~TUpdater() = default;

bool TUpdater::IsTrolvikInstalled() const {
    return platform::FileExists(FTrolvikDir + "\\trolvik.exe");
}
