#include "lookup/proxy_list.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<std::string_view> SplitEntries(std::string_view list, std::string_view separators) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const auto start = list.find_first_not_of(separators);
        if (start == std::string_view::npos) {
            break;
        }
        list.remove_prefix(start);
        const auto end = std::min(list.find_first_of(separators), list.size());
        entries.push_back(list.substr(0, end));
        list.remove_prefix(end);
    }
    return entries;
}

constexpr std::string_view kListSeparators = "; \t\r\n";
constexpr std::string_view kBypassSeparators = ";, \t\r\n";

// "scheme://rest" split into the lower-case scheme and rest; no scheme without "://".
std::pair<std::string, std::string_view> SplitScheme(std::string_view entry) {
    const auto mark = entry.find("://");
    if (mark == std::string_view::npos) {
        return {std::string(), entry};
    }
    std::string scheme(entry.substr(0, mark));
    std::ranges::transform(scheme, scheme.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
    return {std::move(scheme), entry.substr(mark + 3)};
}

// "host[:port]", host perhaps a bracketed IPv6 literal; the position of the port's colon, or npos.
std::string_view::size_type PortColon(std::string_view authority) {
    const auto colon = authority.rfind(':');
    if (colon == std::string_view::npos) {
        return colon;
    }
    const auto closing = authority.rfind(']');
    if (authority.front() == '[' ? closing == std::string_view::npos || colon < closing
                                 : authority.find(':') != colon) {
        return std::string_view::npos; // a colon of an IPv6 literal
    }
    return colon;
}

std::optional<ProxyServer> ParseProxy(std::string_view entry) {
    std::string_view authority = SplitScheme(entry).second;
    authority = authority.substr(0, authority.find('/'));
    if (authority.empty()) {
        return std::nullopt;
    }
    ProxyServer proxy;
    const auto colon = PortColon(authority);
    if (colon != std::string_view::npos) {
        const auto port = text::ParseDigits<std::uint16_t>(authority.substr(colon + 1));
        if (!port || *port == 0) {
            return std::nullopt;
        }
        proxy.port = *port;
    }
    proxy.host = std::string(authority.substr(0, colon));
    if (proxy.host.empty()) {
        return std::nullopt;
    }
    return proxy;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Whether subject matches pattern, "*" standing for any run of characters, letters of either case
// alike.
bool MatchesWildcard(std::string_view pattern, std::string_view subject) {
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (s < subject.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = s;
        } else if (p < pattern.size() && Lower(pattern[p]) == Lower(subject[s])) {
            ++p;
            ++s;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            s = ++resumeAt;
        } else {
            return false;
        }
    }
    return std::all_of(pattern.begin() + static_cast<std::ptrdiff_t>(p), pattern.end(),
                       [](char c) { return c == '*'; });
}

bool IsIpv4Literal(std::string_view host) {
    const std::vector<std::string_view> parts = SplitEntries(host, ".");
    return parts.size() == 4 && std::ranges::count(host, '.') == 3 &&
           std::ranges::all_of(parts, [](std::string_view part) {
               return part.size() <= 3 && text::ParseDigits<unsigned>(part).value_or(256) < 256;
           });
}

} // namespace

std::string ProxyServer::Name() const {
    return host + ":" + std::to_string(port);
}

std::optional<ProxyServer> ProxyForScheme(std::string_view list, bool secure) {
    const std::string_view wanted = secure ? "https" : "http";
    std::optional<ProxyServer> forEveryScheme;
    for (const std::string_view entry : SplitEntries(list, kListSeparators)) {
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) {
            if (!forEveryScheme) {
                forEveryScheme = ParseProxy(entry);
            }
        } else if (text::EqualIgnoringCase(entry.substr(0, equals), wanted)) {
            if (auto proxy = ParseProxy(entry.substr(equals + 1))) {
                return proxy;
            }
        }
    }
    return forEveryScheme;
}

ProxyBypass::ProxyBypass(std::string_view list) {
    for (const std::string_view entry : SplitEntries(list, kBypassSeparators)) {
        if (text::EqualIgnoringCase(entry, "<local>")) {
            local_ = true;
        } else if (text::EqualIgnoringCase(entry, "<-loopback>")) {
            loopbackDirect_ = false;
        } else {
            auto [scheme, authority] = SplitScheme(entry);
            authority = authority.substr(0, authority.find('/'));
            Pattern pattern{.scheme = std::move(scheme), .host = {}, .port = std::nullopt};
            const auto colon = PortColon(authority);
            if (colon != std::string_view::npos) {
                pattern.port = text::ParseDigits<std::uint16_t>(authority.substr(colon + 1));
                if (!pattern.port) {
                    continue;
                }
            }
            pattern.host = ConnectableHost(authority.substr(0, colon));
            if (!pattern.host.empty()) {
                patterns_.push_back(std::move(pattern));
            }
        }
    }
}

bool ProxyBypass::Bypasses(const HttpAddress& address) const {
    if (loopbackDirect_ && IsLoopbackHost(address.host)) {
        return true;
    }
    const std::string host = ConnectableHost(address.host);
    if (local_ && host.find_first_of(".:") == std::string::npos) {
        return true;
    }
    const std::string_view scheme = address.secure ? "https" : "http";
    return std::ranges::any_of(patterns_, [&](const Pattern& pattern) {
        return (pattern.scheme.empty() || pattern.scheme == scheme) &&
               (!pattern.port || *pattern.port == address.port) &&
               MatchesWildcard(pattern.host, host);
    });
}

bool IsLoopbackHost(std::string_view host) {
    const std::string name = ConnectableHost(host);
    return text::EqualIgnoringCase(name, "localhost") || name == "::1" ||
           (IsIpv4Literal(name) && name.starts_with("127."));
}
