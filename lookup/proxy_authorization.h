#pragma once

#include "lookup/http_response_reader.h"
#include "lookup/proxy_challenge.h"
#include "lookup/proxy_sign_in.h"
#include "lookup/proxy_sign_in_rules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The tokens of one Negotiate or NTLM sign-in: the first from nothing, each later one from the
// token the proxy answered with. Throws an Exception when it cannot answer.
class ProxyTokenSource {
public:
    ProxyTokenSource() = default;
    ProxyTokenSource(const ProxyTokenSource&) = delete;
    ProxyTokenSource& operator=(const ProxyTokenSource&) = delete;
    ProxyTokenSource(ProxyTokenSource&&) = delete;
    ProxyTokenSource& operator=(ProxyTokenSource&&) = delete;
    virtual ~ProxyTokenSource() = default;

    virtual std::string NextToken(std::string_view proxyToken) = 0;
};

// Begins a sign-in of scheme (Negotiate or NTLM) to the proxy on host; throws an Exception when
// the scheme cannot be used at all.
using ProxyTokenSources =
    std::function<std::unique_ptr<ProxyTokenSource>(ProxyScheme scheme, const std::string& host)>;

// The system's security packages with the logged-on user's own credentials.
std::unique_ptr<ProxyTokenSource> UserTokenSource(ProxyScheme scheme, const std::string& host);

// The sign-in of one exchange to its proxy: turns each 407 into the Proxy-Authorization header of
// the next request, by the rules of ProxySignInRules, with the user's own sign-in for Negotiate
// and NTLM and the credentials of signIn for Basic.
class ProxyAuthorization {
public:
    ProxyAuthorization(std::string host, std::uint16_t port, ProxySignIn& signIn,
                       ProxyTokenSources tokenSources = UserTokenSource);

    // The value of the Proxy-Authorization header that answers head, a 407 of the proxy. Throws
    // HttpStatusError with its status line when there is nothing more to try; what signIn throws
    // passes unchanged.
    [[nodiscard]] std::string Answer(const HttpResponseHead& head);

    // Whether the request with the last answer must go on the connection that brought the 407
    // (it continues a Negotiate or NTLM sign-in begun there); else a new connection will do.
    [[nodiscard]] bool NeedsSameConnection() const noexcept { return sameConnection_; }

    // The proxy answered the request with the last answer with something other than 407.
    void LetThrough();

    // host:port, as the run log and the sign-in window name the proxy.
    [[nodiscard]] const std::string& ProxyName() const noexcept { return proxyName_; }

private:
    std::string host_;
    std::string proxyName_;
    ProxySignIn& signIn_;
    ProxyTokenSources tokenSources_;
    std::unique_ptr<ProxyTokenSource> tokens_;
    ProxySignInRules rules_;
    bool sameConnection_ = false;
};
