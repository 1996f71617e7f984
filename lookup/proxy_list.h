#pragma once

#include "lookup/http_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A proxy server as the system's settings name it.
struct ProxyServer {
    std::string host; // as written; an IPv6 literal keeps its brackets
    std::uint16_t port = 80;

    // "host:port", as messages and the run log name the proxy.
    [[nodiscard]] std::string Name() const;

    bool operator==(const ProxyServer&) const = default;
};

// The proxy for an exchange over http or https (secure) from a list as the system keeps it: one
// "host[:port]" for every scheme, or entries "scheme=host[:port]" separated by semicolons or
// blanks, of which the one for the exchange's scheme wins over one for every scheme. A list of
// entries for other schemes only names none; so does an empty list. An entry may begin with
// "http://", and a proxy without a port listens on 80.
std::optional<ProxyServer> ProxyForScheme(std::string_view list, bool secure);

// The list of servers that the system reaches without its fixed proxy, entries separated by
// semicolons, commas or blanks: "<local>" for every name without a dot, names and addresses in
// which "*" stands for any run of characters, either optionally with "scheme://" before it or a
// port after it. Loopback servers (localhost, 127.x.x.x, [::1]) are always reached directly
// unless the list holds "<-loopback>".
class ProxyBypass {
public:
    explicit ProxyBypass(std::string_view list);

    // Whether address is reached without the proxy.
    [[nodiscard]] bool Bypasses(const HttpAddress& address) const;

    // Whether loopback servers go directly (the list holds no "<-loopback>").
    [[nodiscard]] bool LoopbackDirect() const noexcept { return loopbackDirect_; }

private:
    struct Pattern {
        std::string scheme; // empty: every scheme
        std::string host;   // with wildcards, without the brackets of an IPv6 literal
        std::optional<std::uint16_t> port;
    };

    std::vector<Pattern> patterns_;
    bool local_ = false;
    bool loopbackDirect_ = true;
};

// Whether host (as in HttpAddress) names this machine's loopback interface.
bool IsLoopbackHost(std::string_view host);
