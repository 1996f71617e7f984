#include "lookup/proxy_routes.h"

#include <mutex>
#include <utility>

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
                                          const platform::StopSignal& stop) override {
        return platform::AskProxyScript(url, scriptUrl, kProxyScriptLimit, stop);
    }
};

// Set on the thread of the run, read by the exchanges on its workers.
struct RunSignInSlot {
    std::mutex mutex;
    RunSignIn signIn{.signIn = nullptr, .tokens = UserTokenSource};
};

RunSignInSlot& RunSignInOfRun() {
    static RunSignInSlot slot;
    return slot;
}

} // namespace

ProxyRoutes& RunProxyRoutes() {
    static PlatformProxySource source;
    static ProxyRoutes routes(source);
    return routes;
}

void StartProxyRun(ProxySignIn* signIn, ProxyTokenSources tokens) {
    {
        RunSignInSlot& slot = RunSignInOfRun();
        const std::lock_guard lock(slot.mutex);
        slot.signIn = {.signIn = signIn, .tokens = std::move(tokens)};
    }
    RunProxyRoutes().StartRun();
}

RunSignIn RunProxySignIn() {
    RunSignInSlot& slot = RunSignInOfRun();
    const std::lock_guard lock(slot.mutex);
    return slot.signIn;
}

std::vector<std::string> TakeProxyNotes() {
    return RunProxyRoutes().TakeNotes();
}
