#include "lookup/proxy_authorization.h"

#include "lookup/base64.h"
#include "lookup/network_error.h"
#include "tests/support/scripted_proxy_sign_in.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::ScriptedProxySignIn;

// What the system's NTLM package sent first (Wine's, with Samba's ntlm_auth), and a challenge
// and an answer of the exchange that follows.
const std::string kNegotiateMessage =
    *DecodeBase64("TlRMTVNTUAABAAAABYIIYgAAAAAoAAAAAAAAACgAAAAGAQAAAAAADw==");
// The length is given because the text holds zero bytes: 8 for the signature with its zero, 4 for
// the message type and 9 for the word make 21. Without it the string would end after "NTLMSSP".
// Change the number together with the text.
const std::string kChallengeMessage = std::string("NTLMSSP\0\2\0\0\0challenge", 21);
const std::string kAuthenticateMessage = std::string("NTLMSSP\0\3\0\0\0answer", 18);

// Every challenge becomes a header of its own, in the order given. The list is taken by value so
// that its strings can be moved out.
HttpResponseHead ProxyAsks(std::vector<std::string> challenges) {
    HttpResponseHead head{.statusLine = "HTTP/1.1 407 Proxy Authentication Required",
                          .statusCode = 407,
                          .headers = {}};
    for (std::string& challenge : challenges) {
        head.headers.emplace_back("Proxy-Authenticate", std::move(challenge));
    }
    return head;
}

// Stands in for a security package: answers each token it expects with the next of its script,
// and fails at the first it does not expect (as a package without the user's credentials does).
struct ScriptedTokens {
    std::vector<std::pair<std::string, std::string>> script; // token received, token sent
    bool unavailable = false;
    std::vector<std::string> begun; // "NTLM 10.0.0.8", one for each sign-in begun

    // The function returned keeps a pointer to this object, so the object must outlive each
    // ProxyAuthorization made from it. The script is read when a sign-in begins, not when Sources
    // is called.
    ProxyTokenSources Sources() {
        return [this](ProxyScheme scheme, const std::string& host) {
            // Noted before the failure below, so attempts at an unavailable package are listed as
            // well.
            begun.push_back(std::string(SchemeName(scheme)) + ' ' + host);
            if (unavailable) {
                throw Exception("No such package");
            }
            class Source : public ProxyTokenSource {
            public:
                explicit Source(std::deque<std::pair<std::string, std::string>> steps)
                    : steps_(std::move(steps)) {}
                std::string NextToken(std::string_view proxyToken) override {
                    // A token source speaks first, so a script begins with an empty received
                    // token. A token out of turn, or one after the script's end, fails the sign-in
                    // midway, unlike an unavailable package, which fails before it begins.
                    if (steps_.empty() || steps_.front().first != proxyToken) {
                        throw Exception("The token is not valid");
                    }
                    std::string sent = steps_.front().second;
                    steps_.pop_front();
                    return sent;
                }

            private:
                std::deque<std::pair<std::string, std::string>> steps_;
            };
            // Every sign-in gets its own copy of the steps and starts from the first one; using
            // them up leaves the script intact.
            return std::make_unique<Source>(
                std::deque<std::pair<std::string, std::string>>(script.begin(), script.end()));
        };
    }
};

struct ProxyAuthorizationTest : testing::Test {
    ScriptedProxySignIn signIn;
    ScriptedTokens tokens;

    ProxyAuthorization Authorization() {
        return ProxyAuthorization("10.0.0.8", 3128, signIn, tokens.Sources());
    }
};

TEST_F(ProxyAuthorizationTest, NtlmTakesThreeMessagesOnOneConnection) {
    // Two steps give the two messages sent by this side; the proxy's challenge between them is the
    // third message.
    tokens.script = {{"", kNegotiateMessage}, {kChallengeMessage, kAuthenticateMessage}};
    ProxyAuthorization authorization = Authorization();

    EXPECT_EQ(authorization.Answer(ProxyAsks({"NTLM", "Basic realm=\"office\""})),
              "NTLM TlRMTVNTUAABAAAABYIIYgAAAAAoAAAAAAAAACgAAAAGAQAAAAAADw==");
    // The opening message is not tied to a connection yet. NTLM signs in a connection rather than
    // a request, so the answer to the challenge must travel on the one the challenge came on.
    EXPECT_FALSE(authorization.NeedsSameConnection());
    EXPECT_EQ(authorization.Answer(ProxyAsks({"NTLM " + EncodeBase64(kChallengeMessage)})),
              "NTLM " + EncodeBase64(kAuthenticateMessage));
    EXPECT_TRUE(authorization.NeedsSameConnection());
    authorization.LetThrough();

    EXPECT_EQ(tokens.begun, std::vector<std::string>{"NTLM 10.0.0.8"});
    // Basic was offered too, but the user is not asked while NTLM works, and there is no password
    // to report as accepted.
    EXPECT_TRUE(signIn.requests.empty());
    EXPECT_TRUE(signIn.accepted.empty());
}

TEST_F(ProxyAuthorizationTest, PackageThatCannotAnswerTheChallengeFallsToBasic) {
    // Wine's NTLM package without a password that Samba keeps for the user stops here.
    tokens.script = {{"", kNegotiateMessage}};
    signIn.answers = {{"troll", "secret"}};
    ProxyAuthorization authorization = Authorization();

    // Sends the opening NTLM message, which uses up the only step of the script. The challenge
    // that follows then finds no step and the package fails.
    static_cast<void>(authorization.Answer(ProxyAsks({"NTLM", "Basic realm=\"office\""})));
    // The challenge comes alone, as squid sends it.
    EXPECT_EQ(authorization.Answer(ProxyAsks({"NTLM " + EncodeBase64(kChallengeMessage)})),
              "Basic dHJvbGw6c2VjcmV0");
    // Basic goes with each request by itself, so the tie to one connection ends with the move away
    // from NTLM.
    EXPECT_FALSE(authorization.NeedsSameConnection());
    authorization.LetThrough();

    ASSERT_EQ(signIn.requests.size(), 1U);
    EXPECT_EQ(signIn.requests[0].proxy, "10.0.0.8:3128");
    // The second 407 named no realm, so this one was remembered from the first.
    EXPECT_EQ(signIn.requests[0].realm, "office");
    // The proxy has sent two 407s, but no password was tried before, so the user is not told of a
    // refusal.
    EXPECT_FALSE(signIn.requests[0].refused);
    // LetThrough passes the success on to the sign-in when a password was used, in contrast to the
    // NTLM test above.
    EXPECT_EQ(signIn.accepted, std::vector<std::string>{"10.0.0.8:3128"});
}

TEST_F(ProxyAuthorizationTest, MissingPackagesLeaveBasicAndRefusalsAskAgain) {
    tokens.unavailable = true;
    signIn.answers = {{"troll", "wrong"}, {"troll", "right"}};
    ProxyAuthorization authorization = Authorization();
    // The same offer is answered twice: when it comes again after a Basic answer, it means that
    // the password was refused.
    const HttpResponseHead offer = ProxyAsks({"Negotiate", "NTLM", "Basic realm=\"office\""});

    EXPECT_EQ(authorization.Answer(offer), "Basic " + EncodeBase64("troll:wrong"));
    EXPECT_EQ(authorization.Answer(offer), "Basic " + EncodeBase64("troll:right"));

    // One entry for each scheme over two answers: a package that failed to begin is not tried
    // again at the next 407.
    EXPECT_EQ(tokens.begun, (std::vector<std::string>{"Negotiate 10.0.0.8", "NTLM 10.0.0.8"}));
    ASSERT_EQ(signIn.requests.size(), 2U);
    EXPECT_FALSE(signIn.requests[0].refused);
    EXPECT_TRUE(signIn.requests[1].refused);
}

TEST_F(ProxyAuthorizationTest, NothingToTryFailsWithTheStatusLine) {
    tokens.unavailable = true;
    ProxyAuthorization authorization = Authorization();
    // First a 407 with no challenge at all, then one with a scheme that is not answered, Digest,
    // beside an NTLM package that cannot be had. Both end in the same error.
    for (const auto& challenges :
         {std::vector<std::string>{}, std::vector<std::string>{"Digest realm=\"x\"", "NTLM"}}) {
        // Caught by hand instead of with EXPECT_THROW, because the message and the status code are
        // checked as well.
        try {
            static_cast<void>(authorization.Answer(ProxyAsks(challenges)));
            ADD_FAILURE() << "a 407 without anything to answer was answered";
        } catch (const HttpStatusError& error) {
            EXPECT_EQ(error.Message(), "HTTP/1.1 407 Proxy Authentication Required");
            EXPECT_EQ(error.StatusCode(), 407);
        }
    }
}

TEST_F(ProxyAuthorizationTest, CancelOfTheSignInPassesUnchanged) {
    signIn.cancel = true;
    ProxyAuthorization authorization = Authorization();
    // A cancel must reach the caller as its own type, not as an HttpStatusError, so that it can be
    // told from a proxy that refused. The challenge has no realm, and the user is asked all the
    // same.
    EXPECT_THROW(static_cast<void>(authorization.Answer(ProxyAsks({"Basic"}))),
                 test_support::SignInCancelled);
}

} // namespace
