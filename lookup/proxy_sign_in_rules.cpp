#include "lookup/proxy_sign_in_rules.h"

#include <algorithm>

namespace {

bool UsesToken(ProxyScheme scheme) {
    return scheme != ProxyScheme::Basic;
}

} // namespace

ProxySignInStep ProxySignInRules::AfterChallenge(const std::vector<ProxyChallenge>& offered) {
    offered_ = offered;
    if (!answered_) {
        return FirstAnswerOffered();
    }
    const ProxyScheme last = *answered_;
    const auto same = std::find_if(offered_.begin(), offered_.end(), [&](const auto& challenge) {
        return challenge.scheme == last && (!UsesToken(last) || !challenge.token.empty());
    });
    if (same != offered_.end() && !UsesToken(last)) {
        return {.action = ProxySignInStep::Action::AnswerWithCredentials,
                .scheme = last,
                .realm = same->realm,
                .refused = true};
    }
    if (same != offered_.end() && tokenAnswers_ < kMaxTokenAnswers) {
        ++tokenAnswers_;
        return {.action = ProxySignInStep::Action::AnswerWithToken,
                .scheme = last,
                .token = same->token};
    }
    givenUp_.push_back(last);
    return FirstAnswerOffered();
}

ProxySignInStep ProxySignInRules::AfterPackageFailure() {
    if (answered_) {
        givenUp_.push_back(*answered_);
    }
    return FirstAnswerOffered();
}

ProxySignInStep ProxySignInRules::FirstAnswerOffered() {
    std::vector<ProxyChallenge> left;
    std::copy_if(offered_.begin(), offered_.end(), std::back_inserter(left), [&](const auto& c) {
        return std::find(givenUp_.begin(), givenUp_.end(), c.scheme) == givenUp_.end();
    });
    const std::optional<ProxyChallenge> chosen = PreferredChallenge(left);
    answered_.reset();
    if (!chosen) {
        return {};
    }
    answered_ = chosen->scheme;
    if (!UsesToken(chosen->scheme)) {
        return {.action = ProxySignInStep::Action::AnswerWithCredentials,
                .scheme = chosen->scheme,
                .realm = chosen->realm};
    }
    // A token in the first challenge of a scheme would continue a context we never began.
    tokenAnswers_ = 1;
    return {.action = ProxySignInStep::Action::AnswerWithToken, .scheme = chosen->scheme};
}
