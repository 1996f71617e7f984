#include "lookup/proxy_routes.h"

#include <atomic>

namespace {

// A script that takes longer than this to find, fetch or run is taken for one that failed: the
// run goes on without it rather than waiting for the exchange's own limits.
constexpr std::chrono::seconds kProxyScriptLimit{10};

class PlatformProxySource : public SystemProxySource {
public:
    std::optional<platform::ProxySettings> UserSettings() override {
        return platform::CurrentUserProxySettings();
    }

    std::optional<platform::ProxySettings> MachineSettings() override {
        return platform::MachineProxySettings();
    }

    platform::ProxyScriptAnswer AskScript(const std::string& url, const std::string& scriptUrl,
                                          const platform::StopSignal* stop) override {
        return platform::AskProxyScript(url, scriptUrl, kProxyScriptLimit, stop);
    }
};

// Set on the thread of the run, read by the exchanges on its workers.
std::atomic<ProxySignIn*>& RunSignInSlot() {
    static std::atomic<ProxySignIn*> signIn{nullptr};
    return signIn;
}

} // namespace

ProxyRoutes& RunProxyRoutes() {
    static PlatformProxySource source;
    static ProxyRoutes routes(source);
    return routes;
}

void StartProxyRun(ProxySignIn* signIn) {
    RunSignInSlot() = signIn;
    RunProxyRoutes().StartRun();
}

ProxySignIn* RunProxySignIn() {
    return RunSignInSlot();
}

std::vector<std::string> TakeProxyNotes() {
    return RunProxyRoutes().TakeNotes();
}
