#pragma once

#include "lookup/proxy_challenge.h"

#include <optional>
#include <string>
#include <vector>

// What an exchange does when the proxy has answered 407.
struct ProxySignInStep {
    enum class Action {
        // Run the security package of scheme with the proxy's token and send what it gives in a
        // Proxy-Authorization header. An empty token starts a new sign-in (a new security context,
        // and a new connection will do); a token continues the one begun, on the connection that
        // brought the token, which must therefore stay open.
        AnswerWithToken,
        // Get a user name and a password for realm (ProxySignIn) and send them in a Basic
        // Proxy-Authorization header. refused: the last ones sent were refused.
        AnswerWithCredentials,
        // Nothing more to try: the exchange fails with the status line of the 407.
        GiveUp,
    };

    Action action = Action::GiveUp;
    ProxyScheme scheme = ProxyScheme::Basic;
    std::string token;
    std::string realm;
    bool refused = false;

    bool operator==(const ProxySignInStep&) const = default;
};

// The rules of one exchange's sign-in to its proxy. The scheme the proxy prefers is not asked: the
// user's own sign-in comes first (Negotiate, then NTLM), as it needs nobody to type anything, then
// Basic. A scheme whose answer the proxy refused, or whose package failed, is not tried again in
// the exchange; Basic is, with other credentials, for as long as the proxy offers it.
class ProxySignInRules {
public:
    // The proxy answered 407 with these challenges, to the answer of the last step or, at first, to
    // a request without one.
    [[nodiscard]] ProxySignInStep AfterChallenge(const std::vector<ProxyChallenge>& offered);

    // The security package could not make the answer of the last step (the user has no sign-in it
    // knows, the package is missing): the next scheme that the proxy offered when the sign-in
    // began.
    [[nodiscard]] ProxySignInStep AfterPackageFailure();

    // The scheme of the last answer sent, if any: a response other than 407 to it was let through.
    [[nodiscard]] std::optional<ProxyScheme> Answered() const noexcept { return answered_; }

    // More answers of one context than a sign-in needs (NTLM takes two, Negotiate one to three)
    // mean a proxy that keeps asking.
    static constexpr int kMaxTokenAnswers = 4;

private:
    [[nodiscard]] ProxySignInStep FirstAnswerOffered();

    std::vector<ProxyChallenge> offered_;
    std::optional<ProxyScheme> answered_;
    std::vector<ProxyScheme> givenUp_;
    int tokenAnswers_ = 0;
};
