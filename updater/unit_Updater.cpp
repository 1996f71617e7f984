#include "updater/unit_Updater.h"

#include "platform/application.h"
#include "platform/files.h"

TUpdater::TUpdater(UpdateFrontEnd& frontEnd, PackageKey packageKey)
    : FConfPath(platform::CurrentDirectory() + "\\TrolvikAutoUpdate.ini"),
      FTrolvikDir(platform::CurrentDirectory()), FFrontEnd(frontEnd), FPackageKey(packageKey) {
    platform::Application::SetTitle("Trolvik Auto Update " + FUpdaterVersion);
    LoadSettings();
}

TUpdater::~TUpdater() = default;

bool TUpdater::IsTrolvikInstalled() const {
    return platform::FileExists(FTrolvikDir + "\\trolvik.exe");
}
