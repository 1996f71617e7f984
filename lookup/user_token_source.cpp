/*
 * Answers a proxy's tokens out of the user's sign-in: each source keeps one platform::UserSignIn
 * for its whole life, so successive NextToken calls go to the same sign-in object.
 */
#include "lookup/proxy_authorization.h"

#include "platform/user_sign_in.h"

namespace {

class UserSignInTokens : public ProxyTokenSource {
public:
    UserSignInTokens(ProxyScheme scheme, const std::string& host)
        : signIn_(std::string(SchemeName(scheme)), host) {}

    std::string NextToken(std::string_view proxyToken) override {
        return signIn_.NextToken(proxyToken);
    }

private:
    platform::UserSignIn signIn_;
};

} // namespace

std::unique_ptr<ProxyTokenSource> UserTokenSource(ProxyScheme scheme, const std::string& host) {
    return std::make_unique<UserSignInTokens>(scheme, host);
}
