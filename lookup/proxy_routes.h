#pragma once

#include "lookup/http_address.h"
#include "lookup/proxy_authorization.h"
#include "lookup/proxy_list.h"
#include "platform/proxy_settings.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Where the system's proxy settings come from: the platform in the program, a stand-in in tests.
class SystemProxySource {
public:
    SystemProxySource() = default;
    SystemProxySource(const SystemProxySource&) = delete;
    SystemProxySource& operator=(const SystemProxySource&) = delete;
    SystemProxySource(SystemProxySource&&) = delete;
    SystemProxySource& operator=(SystemProxySource&&) = delete;
    virtual ~SystemProxySource() = default;

    [[nodiscard]] virtual std::optional<platform::ProxySettings> UserSettings() = 0;
    [[nodiscard]] virtual std::optional<platform::ProxySettings> MachineSettings() = 0;
    // The answer of the script at scriptUrl for url, or of the script that automatic detection
    // finds when scriptUrl is empty. Ends with platform::TcpStopped after a stop.
    virtual platform::ProxyScriptAnswer AskScript(const std::string& url,
                                                  const std::string& scriptUrl,
                                                  const platform::StopSignal& stop) = 0;
};

// How the proxy of a server was found.
enum class ProxyOrigin { Fixed, Script, Detection, Machine };

// The way to one server: directly, or through proxy.
struct ProxyRoute {
    std::optional<ProxyServer> proxy{};
    ProxyOrigin origin = ProxyOrigin::Fixed;
    std::string scriptUrl{}; // the script that named the proxy, when origin is Script

    bool operator==(const ProxyRoute&) const = default;
};

// The ways of one run to its servers, found as the system finds them: the user's settings and the
// machine's are read once; automatic detection, then the user's configuration script, are asked
// once for each server (a scheme, host and port), and one that fails is not asked again in the run;
// where neither answers, the user's fixed proxy and its bypass list decide, and where the user has
// none, the machine's. A script's DIRECT is the answer. Loopback servers are reached directly
// unless the bypass list holds "<-loopback>".
class ProxyRoutes {
public:
    explicit ProxyRoutes(SystemProxySource& system) : system_(system) {}

    // The route to the server of address. A stop while a script is asked ends with
    // platform::TcpStopped and leaves the server's route to be found again.
    ProxyRoute RouteTo(const HttpAddress& address, const platform::StopSignal& stop);

    // Begins a new run: the settings are read again, every server is asked about again, and
    // nothing of the run before is noted.
    void StartRun();

    // One run-log item for each server that a route through a proxy was found for since the last
    // call, in the order they were found.
    std::vector<std::string> TakeNotes();

private:
    ProxyRoute Find(const HttpAddress& address, const platform::StopSignal& stop);
    std::optional<ProxyRoute> AskScript(const HttpAddress& address, const std::string& scriptUrl,
                                        bool& failed, const platform::StopSignal& stop);
    void ReadSettings();

    SystemProxySource& system_;
    std::mutex mutex_;
    bool settingsRead_ = false;
    platform::ProxySettings user_;
    std::optional<platform::ProxySettings> machine_;
    bool machineRead_ = false;
    bool detectionFailed_ = false;
    bool scriptFailed_ = false;
    std::map<std::string, ProxyRoute> routes_; // by "scheme://host:port"
    std::vector<std::string> notes_;
};

// The run-log item for the server at serverKey ("scheme://host:port") reached through route's
// proxy.
std::string DescribeProxyRoute(const std::string& serverKey, const ProxyRoute& route);

// The routes of this run, on the system's own settings.
ProxyRoutes& RunProxyRoutes();

// How the exchanges of a run sign in to a proxy: Basic with the credentials of signIn (nullptr:
// none to give), Negotiate and NTLM with the tokens of tokens.
struct RunSignIn {
    ProxySignIn* signIn = nullptr;
    ProxyTokenSources tokens;
};

// RunProxyRoutes().StartRun(), at the start of an update run, whose exchanges through a proxy sign
// in with signIn, the user's own sign-in for Negotiate and NTLM unless tokens says otherwise.
// signIn serves until the next call, which must come before it goes.
void StartProxyRun(ProxySignIn* signIn, ProxyTokenSources tokens = UserTokenSource);

// What the last StartProxyRun gave.
RunSignIn RunProxySignIn();

// RunProxyRoutes().TakeNotes(): what the run log should say of the proxies met since the last call.
std::vector<std::string> TakeProxyNotes();
