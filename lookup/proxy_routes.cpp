#include "lookup/proxy_routes.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

std::string ServerKey(const HttpAddress& address) {
    std::string host = address.host;
    std::ranges::transform(host, host.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return (address.secure ? "https://" : "http://") + host + ":" + std::to_string(address.port);
}

// The fixed proxy of settings for address, or the way round it.
ProxyRoute FixedRoute(const platform::ProxySettings& settings, const HttpAddress& address,
                      ProxyOrigin origin) {
    if (ProxyBypass(settings.bypassList).Bypasses(address)) {
        return {};
    }
    return {.proxy = ProxyForScheme(settings.proxyList, address.secure),
            .origin = origin,
            .scriptUrl = {}};
}

// A script's address as the run log names it: without a query, which may carry a key.
std::string WithoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

} // namespace

ProxyRoute ProxyRoutes::RouteTo(const HttpAddress& address, const platform::StopSignal& stop) {
    const std::lock_guard lock(mutex_);
    const std::string key = ServerKey(address);
    if (const auto known = routes_.find(key); known != routes_.end()) {
        return known->second;
    }
    ProxyRoute route = Find(address, stop);
    if (route.proxy) {
        notes_.push_back(DescribeProxyRoute(key, route));
    }
    routes_.emplace(key, route);
    return route;
}

void ProxyRoutes::StartRun() {
    const std::lock_guard lock(mutex_);
    settingsRead_ = false;
    machineRead_ = false;
    detectionFailed_ = false;
    scriptFailed_ = false;
    routes_.clear();
    notes_.clear();
}

std::vector<std::string> ProxyRoutes::TakeNotes() {
    const std::lock_guard lock(mutex_);
    return std::exchange(notes_, {});
}

void ProxyRoutes::ReadSettings() {
    if (!std::exchange(settingsRead_, true)) {
        user_ = system_.UserSettings().value_or(platform::ProxySettings{});
    }
}

ProxyRoute ProxyRoutes::Find(const HttpAddress& address, const platform::StopSignal& stop) {
    ReadSettings();
    const bool loopbackDirect =
        IsLoopbackHost(address.host) && ProxyBypass(user_.bypassList).LoopbackDirect();
    if (!loopbackDirect && user_.autoDetect) {
        if (auto route = AskScript(address, {}, detectionFailed_, stop)) {
            return *route;
        }
    }
    if (!loopbackDirect && !user_.scriptUrl.empty()) {
        if (auto route = AskScript(address, user_.scriptUrl, scriptFailed_, stop)) {
            return *route;
        }
    }
    if (!user_.proxyList.empty() || !user_.scriptUrl.empty()) {
        return loopbackDirect ? ProxyRoute{} : FixedRoute(user_, address, ProxyOrigin::Fixed);
    }
    if (!std::exchange(machineRead_, true)) {
        machine_ = system_.MachineSettings();
    }
    return machine_ ? FixedRoute(*machine_, address, ProxyOrigin::Machine) : ProxyRoute{};
}

std::optional<ProxyRoute> ProxyRoutes::AskScript(const HttpAddress& address,
                                                 const std::string& scriptUrl, bool& failed,
                                                 const platform::StopSignal& stop) {
    if (failed) {
        return std::nullopt;
    }
    const std::string url = ServerKey(address) + "/";
    const platform::ProxyScriptAnswer answer = system_.AskScript(url, scriptUrl, stop);
    if (!answer.answered) {
        failed = true;
        return std::nullopt;
    }
    return ProxyRoute{.proxy = ProxyForScheme(answer.proxyList, address.secure),
                      .origin = scriptUrl.empty() ? ProxyOrigin::Detection : ProxyOrigin::Script,
                      .scriptUrl = scriptUrl};
}

std::string DescribeProxyRoute(const std::string& serverKey, const ProxyRoute& route) {
    std::string how;
    switch (route.origin) {
    case ProxyOrigin::Fixed:
        how = "set in the Internet options";
        break;
    case ProxyOrigin::Script:
        how = "named by the automatic configuration script " + WithoutQuery(route.scriptUrl);
        break;
    case ProxyOrigin::Detection:
        how = "found by automatic detection";
        break;
    case ProxyOrigin::Machine:
        how = "the machine's WinHTTP setting";
        break;
    }
    return "Server " + serverKey + " reached through the proxy " +
           (route.proxy ? route.proxy->Name() : std::string()) + " (" + how + ")";
}
