#pragma once

#include "platform/stop_signal.h"

#include <chrono>
#include <optional>
#include <string>

namespace platform {

// One of the system's proxy settings as it keeps them, in UTF-8.
struct ProxySettings {
    bool autoDetect = false; // find a configuration script on the network
    std::string scriptUrl{}; // the address of an automatic configuration script, or empty
    std::string proxyList{}; // the fixed proxy: "host:port" or "http=host:port;https=...", or empty
    std::string bypassList{}; // the servers reached without the fixed proxy
};

// The current user's Internet options; nothing when the user has none.
std::optional<ProxySettings> CurrentUserProxySettings();

// The machine's proxy for programs that use the system's HTTP stack without a user's options (set
// with "netsh winhttp set proxy"); nothing when it names none.
std::optional<ProxySettings> MachineProxySettings();

// What a configuration script says of one address.
struct ProxyScriptAnswer {
    // False when no script was found on the network, or the script could not be fetched or run,
    // or no answer came within the limit.
    bool answered = false;
    std::string proxyList{}; // the proxies the script names; empty for DIRECT
};

// Runs the configuration script at scriptUrl, or the one that automatic detection finds on the
// network when scriptUrl is empty, for url. Waits no longer than limit, and ends with TcpStopped
// soon after stop is requested; a resolution no longer waited for ends by itself later.
ProxyScriptAnswer AskProxyScript(const std::string& url, const std::string& scriptUrl,
                                 std::chrono::milliseconds limit, const StopSignal& stop);

} // namespace platform
