/*
 * Chooses, one 407 at a time, how an exchange answers its proxy. Between calls it keeps the offer
 * to choose from, the scheme answered last, the schemes given up and a count of token answers.
 * Giving up a scheme leads to FirstAnswerOffered, which picks from the kept offer without the
 * schemes given up. The steps are only described here: the caller carries them out.
 */
#include "lookup/proxy_sign_in_rules.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool UsesToken(ProxyScheme scheme) {
    return scheme != ProxyScheme::Basic;
}

ProxySignInStep TokenAnswer(ProxyScheme scheme, std::string token) {
    ProxySignInStep step;
    step.action = ProxySignInStep::Action::AnswerWithToken;
    step.scheme = scheme;
    step.token = std::move(token);
    return step;
}

ProxySignInStep CredentialsAnswer(std::string realm, bool refused) {
    ProxySignInStep step;
    step.action = ProxySignInStep::Action::AnswerWithCredentials;
    step.realm = std::move(realm);
    step.refused = refused;
    return step;
}

} // namespace

ProxySignInStep ProxySignInRules::AfterChallenge(const std::vector<ProxyChallenge>& offered) {
    if (!answered_) {
        offered_ = offered;
        return FirstAnswerOffered();
    }
    const ProxyScheme last = *answered_;
    const auto same = std::find_if(offered.begin(), offered.end(), [&](const auto& challenge) {
        // A token scheme named again without a token has nothing to continue, so it counts as
        // refused; Basic matches by its scheme alone.
        return challenge.scheme == last && (!UsesToken(last) || !challenge.token.empty());
    });
    if (same != offered.end() && !UsesToken(last)) {
        offered_ = offered;
        return CredentialsAnswer(same->realm, true);
    }
    // A 407 that continues a sign-in offers nothing but its token (squid's does): what else the
    // proxy takes is what it offered when the sign-in began.
    if (same == offered.end()) {
        // Nothing is being continued, so this 407's own list replaces the earlier offer before the
        // next choice.
        offered_ = offered;
    } else if (tokenAnswers_ < kMaxTokenAnswers) {
        // The opening answer counted as 1, so with a limit of 4 three continuations pass and the
        // next token gives the scheme up.
        ++tokenAnswers_;
        return TokenAnswer(last, same->token);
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
    // Reset before the outcome is known, so that Answered() names no scheme after a GiveUp.
    answered_.reset();
    if (!chosen) {
        return {};
    }
    answered_ = chosen->scheme;
    if (!UsesToken(chosen->scheme)) {
        return CredentialsAnswer(chosen->realm, false);
    }
    // A token in the first challenge of a scheme would continue a context we never began.
    tokenAnswers_ = 1;
    return TokenAnswer(chosen->scheme, {});
}
