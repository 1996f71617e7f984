#include "lookup/proxy_authorization.h"

#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <utility>

ProxyAuthorization::ProxyAuthorization(std::string host, std::uint16_t port, ProxySignIn& signIn,
                                       ProxyTokenSources tokenSources)
    : host_(std::move(host)), proxyName_(host_ + ':' + text::FromInteger(port)), signIn_(signIn),
      tokenSources_(std::move(tokenSources)) {
}

std::string ProxyAuthorization::Answer(const HttpResponseHead& head) {
    ProxySignInStep step =
        rules_.AfterChallenge(ReadProxyChallenges(head.ValuesOf("Proxy-Authenticate")));
    while (step.action == ProxySignInStep::Action::AnswerWithToken) {
        try {
            if (step.token.empty()) {
                tokens_ = tokenSources_(step.scheme, host_);
            }
            const std::string token = tokens_->NextToken(step.token);
            sameConnection_ = !step.token.empty();
            return TokenProxyAuthorization(step.scheme, token);
        } catch (const Exception&) {
            // The user has no sign-in that this package knows (or no package at all): the proxy
            // may still take another scheme.
            tokens_.reset();
            step = rules_.AfterPackageFailure();
        }
    }
    sameConnection_ = false;
    if (step.action == ProxySignInStep::Action::GiveUp) {
        throw HttpStatusError(head.statusLine, head.statusCode);
    }
    const ProxyCredentials credentials =
        signIn_.CredentialsFor({.proxy = proxyName_, .realm = step.realm, .refused = step.refused});
    return BasicProxyAuthorization(credentials.userName, credentials.password);
}

void ProxyAuthorization::LetThrough() {
    if (rules_.Answered() == ProxyScheme::Basic) {
        signIn_.Accepted(proxyName_);
    }
}
