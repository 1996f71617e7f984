/*
 * Feeds sequences of proxy challenges and package failures to ProxySignInRules and checks the step
 * it picks after each. One rules object takes all the events of a case in order, so an expected
 * step depends on what was offered, answered and refused before it. At the end of the sequence,
 * Answered() must name the scheme last answered with, or nothing when the rules gave up.
 */
#include "lookup/proxy_sign_in_rules.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = ProxySignInStep::Action;
using Scheme = ProxyScheme;

// A challenge without a token is a plain offer of the scheme; the same scheme with a token
// continues an exchange already begun. The rules must tell the two apart, since a plain offer
// after an answer means the answer was refused.
const ProxyChallenge kNegotiate{.scheme = Scheme::Negotiate, .realm = {}, .token = {}};
const ProxyChallenge kNtlm{.scheme = Scheme::Ntlm, .realm = {}, .token = {}};
const ProxyChallenge kBasic{.scheme = Scheme::Basic, .realm = "office", .token = {}};
const ProxyChallenge kNtlmChallengeToken{.scheme = Scheme::Ntlm, .realm = {}, .token = "type 2"};
const ProxyChallenge kNegotiateToken{.scheme = Scheme::Negotiate, .realm = {}, .token = "more"};

// One 407 and its challenges, or, without any, the failure of the last step's package.
struct Event {
    // An empty list differs from no list: the first is a 407 that names no scheme, the second
    // leads to AfterPackageFailure().
    std::optional<std::vector<ProxyChallenge>> offered;
    ProxySignInStep step;
};

const std::optional<std::vector<ProxyChallenge>> kPackageFails;

// The token expected in the step is the one from the challenge, passed on unchanged, so the texts
// "type 2" and "more" only have to match.
ProxySignInStep ContinueToken(Scheme scheme, std::string token) {
    return {.action = Action::AnswerWithToken,
            .scheme = scheme,
            .token = std::move(token),
            .realm = {},
            .refused = false};
}
// The first message of a scheme has an empty token, because the proxy has sent none yet.
ProxySignInStep StartToken(Scheme scheme) {
    return ContinueToken(scheme, {});
}
// The realm must equal the one in kBasic, as steps are compared whole. refused is true only where
// Basic credentials were already given and the proxy asks again.
ProxySignInStep Credentials(bool refused) {
    return {.action = Action::AnswerWithCredentials,
            .scheme = Scheme::Basic,
            .token = {},
            .realm = "office",
            .refused = refused};
}
// Giving up is expected to equal a value-initialized step, so the default member values of
// ProxySignInStep matter here.
const ProxySignInStep kGiveUp{};

struct RulesCase {
    std::string name;
    std::vector<Event> events;
    std::optional<Scheme> answeredAtEnd;
};

class SignInRules : public testing::TestWithParam<RulesCase> {};

TEST_P(SignInRules, AnswerEach407InTurn) {
    ProxySignInRules rules;
    int number = 0;
    for (const Event& event : GetParam().events) {
        const ProxySignInStep step =
            event.offered ? rules.AfterChallenge(*event.offered) : rules.AfterPackageFailure();
        // A mismatch does not stop the loop, so the later events still reach the rules and are
        // reported too; the number counts from 0.
        EXPECT_EQ(step, event.step) << "event " << number;
        ++number;
    }
    EXPECT_EQ(rules.Answered(), GetParam().answeredAtEnd);
}

// Some steps rest on memory of earlier events. In "EndlessTokensFallToWhatWasOfferedAtFirst" three
// tokens are continued and the fourth is not; Basic then comes from the first 407, as the later
// ones list Negotiate alone. With no Basic in that first 407, the same four tokens end in giving
// up. In "RefusedNegotiateFallsToNtlmThenBasic" the proxy offers all three schemes each time, yet
// a scheme that was refused is not started again.
INSTANTIATE_TEST_SUITE_P(
    ProxySignIn, SignInRules,
    testing::Values(
        RulesCase{.name = "NtlmThreeMessages",
                  .events = {{{{kNtlm, kBasic}}, StartToken(Scheme::Ntlm)},
                             {{{kNtlmChallengeToken}}, ContinueToken(Scheme::Ntlm, "type 2")}},
                  .answeredAtEnd = Scheme::Ntlm},
        RulesCase{.name = "NegotiatePreferredOverWhatIsOfferedFirst",
                  .events = {{{{kBasic, kNtlm, kNegotiate}}, StartToken(Scheme::Negotiate)}},
                  .answeredAtEnd = Scheme::Negotiate},
        RulesCase{.name = "RefusedNegotiateFallsToNtlmThenBasic",
                  .events = {{{{kNegotiate, kNtlm, kBasic}}, StartToken(Scheme::Negotiate)},
                             {{{kNegotiate, kNtlm, kBasic}}, StartToken(Scheme::Ntlm)},
                             {{{kNtlmChallengeToken}}, ContinueToken(Scheme::Ntlm, "type 2")},
                             {{{kNegotiate, kNtlm, kBasic}}, Credentials(false)}},
                  .answeredAtEnd = Scheme::Basic},
        RulesCase{.name = "PackageFailureTakesTheNextSchemeOfThatChallenge",
                  .events = {{{{kNegotiate, kBasic}}, StartToken(Scheme::Negotiate)},
                             {kPackageFails, Credentials(false)}},
                  .answeredAtEnd = Scheme::Basic},
        RulesCase{.name = "PackageFailureOnTheChallengeTakesWhatWasOfferedAtFirst",
                  .events = {{{{kNtlm, kBasic}}, StartToken(Scheme::Ntlm)},
                             {{{kNtlmChallengeToken}}, ContinueToken(Scheme::Ntlm, "type 2")},
                             {kPackageFails, Credentials(false)}},
                  .answeredAtEnd = Scheme::Basic},
        RulesCase{.name = "EndlessTokensFallToWhatWasOfferedAtFirst",
                  .events = {{{{kNegotiate, kBasic}}, StartToken(Scheme::Negotiate)},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, Credentials(false)}},
                  .answeredAtEnd = Scheme::Basic},
        RulesCase{.name = "PackageFailureWithNothingElseGivesUp",
                  .events = {{{{kNtlm}}, StartToken(Scheme::Ntlm)}, {kPackageFails, kGiveUp}},
                  .answeredAtEnd = std::nullopt},
        RulesCase{.name = "RefusedBasicAsksAgainAndAgain",
                  .events = {{{{kBasic}}, Credentials(false)},
                             {{{kBasic}}, Credentials(true)},
                             {{{kBasic}}, Credentials(true)}},
                  .answeredAtEnd = Scheme::Basic},
        RulesCase{
            .name = "RefusedBasicThenOnlyNtlmOffered",
            .events = {{{{kBasic}}, Credentials(false)}, {{{kNtlm}}, StartToken(Scheme::Ntlm)}},
            .answeredAtEnd = Scheme::Ntlm},
        RulesCase{.name = "ProxyThatKeepsSendingTokensGivesUp",
                  .events = {{{{kNegotiate}}, StartToken(Scheme::Negotiate)},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, ContinueToken(Scheme::Negotiate, "more")},
                             {{{kNegotiateToken}}, kGiveUp}},
                  .answeredAtEnd = std::nullopt},
        RulesCase{.name = "NoSchemeKnownGivesUpAtOnce",
                  .events = {{{{}}, kGiveUp}},
                  .answeredAtEnd = std::nullopt}),
    test_support::CaseName());

} // namespace
