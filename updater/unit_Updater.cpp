/*
 * Sets the updater up around the current directory, which gives both the game folder and the
 * settings file, and detaches the proxy sign-in at the end.
 */
#include "updater/unit_Updater.h"

#include "lookup/proxy_routes.h"
#include "platform/files.h"

TUpdater::TUpdater(UpdateFrontEnd& frontEnd, PackageKey packageKey, ServerAddresses servers)
    : FConfPath(platform::CurrentDirectory() + "\\TrolvikAutoUpdate.ini"),
      FTrolvikDir(platform::CurrentDirectory()), FFrontEnd(frontEnd), FPackageKey(packageKey),
      FServers(std::move(servers)) {
    // FUpdaterVersion already has its default value here, so Title is complete.
    FFrontEnd.SetTitle(Title());
    LoadSettings();
}

TUpdater::~TUpdater() {
    // No exchange may ask a sign-in that is gone.
    StartProxyRun(nullptr);
}

std::string TUpdater::Title() const {
    return "Trolvik Auto Update " + FUpdaterVersion;
}

bool TUpdater::IsTrolvikInstalled() const {
    return platform::FileExists(TrolvikFolder().Executable());
}
