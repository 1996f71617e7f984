#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ways of signing in to a proxy that the program can answer, in the order it prefers them:
// the first two with the logged-on user's own sign-in, Basic with a user name and a password.
enum class ProxyScheme { Negotiate, Ntlm, Basic };

// One challenge of a proxy's Proxy-Authenticate headers, of a scheme the program knows.
struct ProxyChallenge {
    ProxyScheme scheme = ProxyScheme::Basic;
    std::string realm; // Basic: the realm parameter, unquoted; empty when there is none
    std::string token; // Negotiate, NTLM: the decoded token that continues a sign-in, else empty

    bool operator==(const ProxyChallenge&) const = default;
};

// The scheme's name as it goes into a Proxy-Authorization header.
[[nodiscard]] std::string_view SchemeName(ProxyScheme scheme);

// The challenges of every Proxy-Authenticate header of a response, in the order they came; a
// header may hold several, separated by commas. Scheme names compare without case; challenges of
// other schemes, and a Negotiate or NTLM token that is not base64, are passed over.
[[nodiscard]] std::vector<ProxyChallenge>
ReadProxyChallenges(const std::vector<std::string_view>& headerValues);

// The challenge to answer: Negotiate before NTLM before Basic, the first of a scheme where there
// are several; nothing when none is offered.
[[nodiscard]] std::optional<ProxyChallenge>
PreferredChallenge(const std::vector<ProxyChallenge>& challenges);

// The values of a Proxy-Authorization header: "Basic " and base64 of the UTF-8 user name, a colon
// and the password; the scheme's name and base64 of the token for Negotiate and NTLM.
[[nodiscard]] std::string BasicProxyAuthorization(std::string_view userName,
                                                  std::string_view password);
[[nodiscard]] std::string TokenProxyAuthorization(ProxyScheme scheme, std::string_view token);
