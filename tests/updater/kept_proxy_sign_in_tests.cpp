/*
 * Plays a proxy's sign-in requests against KeptProxySignIn, with a scripted user and a store held
 * in memory. A test asks CredentialsFor, which answers from the store, from what the run already
 * knows or from the user, and then calls Accepted as the download would once the proxy has let it
 * through. The front end's calls show when the user was asked, and the store shows what was
 * written and when.
 */
#include "updater/kept_proxy_sign_in.h"

#include "tests/support/scripted_front_end.h"
#include "updater/unit_QuitException.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using test_support::FrontEndCall;
using test_support::ScriptedFrontEnd;

// Keyed by the proxy's address and port. Writes are counted because writing equal credentials
// twice would leave the map looking the same.
class MemoryStore : public ProxyCredentialStore {
public:
    std::map<std::string, ProxyCredentials> kept;
    int writes = 0;

    std::optional<ProxyCredentials> Read(const std::string& proxy) override {
        const auto found = kept.find(proxy);
        return found == kept.end() ? std::nullopt : std::optional(found->second);
    }
    void Write(const std::string& proxy, const ProxyCredentials& credentials) override {
        kept[proxy] = credentials;
        ++writes;
    }
};

const std::string kProxy = "10.0.0.8:3128";
const ProxyCredentials kTroll{.userName = "troll", .password = "secret"};

// With refused set, the request stands for a proxy that turned down the credentials it was given
// last.
ProxyCredentialsRequest Request(bool refused = false, std::string proxy = kProxy) {
    return {.proxy = std::move(proxy), .realm = "office", .refused = refused};
}

FrontEndCall Asked(const std::string& text) {
    return {.kind = FrontEndCall::Kind::ProxySignIn, .caption = "", .text = text};
}

// signIn works with the two members above it, so they must be declared first. GoogleTest builds a
// new fixture for each test, which makes each test a run of its own.
struct KeptProxySignInTest : testing::Test {
    ScriptedFrontEnd frontEnd;
    MemoryStore store;
    KeptProxySignIn signIn{frontEnd, store};
};

// The second request is answered without another question, and the second Accepted writes nothing
// more: one call and one write for two exchanges.
TEST_F(KeptProxySignInTest, AsksOnceInARunAndKeepsWhatIsRememberedOnceTakenByTheProxy) {
    frontEnd.proxyAnswers = {{.userName = "troll", .password = "secret", .remember = true}};

    EXPECT_EQ(signIn.CredentialsFor(Request()), kTroll);
    EXPECT_EQ(store.writes, 0) << "kept before the proxy took them";
    signIn.Accepted(kProxy);
    // The next exchange of the run meets the 407 again.
    EXPECT_EQ(signIn.CredentialsFor(Request()), kTroll);
    signIn.Accepted(kProxy);

    EXPECT_EQ(frontEnd.Calls(), std::vector{Asked(kProxy)});
    EXPECT_EQ(frontEnd.proxyUserNamesShown, std::vector<std::string>{""});
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(store.kept.at(kProxy), kTroll);
}

TEST_F(KeptProxySignInTest, KeptCredentialsAreUsedWithoutAsking) {
    store.kept[kProxy] = kTroll;
    EXPECT_EQ(signIn.CredentialsFor(Request()), kTroll);
    signIn.Accepted(kProxy);
    EXPECT_TRUE(frontEnd.Calls().empty());
    EXPECT_EQ(store.writes, 0);
}

// The kept "old" is refused, then the typed "typo", and only "secret" is accepted. Both typed
// answers ask to be remembered, yet one write is expected, since a refused answer never reaches
// Accepted.
TEST_F(KeptProxySignInTest, RefusedAnswerAsksAgainWithTheUserNameFilledIn) {
    store.kept[kProxy] = {.userName = "troll", .password = "old"};
    frontEnd.proxyAnswers = {{.userName = "troll", .password = "typo", .remember = true},
                             {.userName = "troll", .password = "secret", .remember = true}};

    EXPECT_EQ(signIn.CredentialsFor(Request()).password, "old");
    EXPECT_EQ(signIn.CredentialsFor(Request(true)).password, "typo");
    EXPECT_EQ(signIn.CredentialsFor(Request(true)).password, "secret");
    signIn.Accepted(kProxy);

    EXPECT_EQ(frontEnd.Calls(),
              (std::vector{Asked(kProxy + " refused"), Asked(kProxy + " refused")}));
    // The name offered comes from the credentials just refused: first the kept ones, then those
    // typed.
    EXPECT_EQ(frontEnd.proxyUserNamesShown, (std::vector<std::string>{"troll", "troll"}));
    EXPECT_EQ(store.writes, 1) << "a refused password was kept";
    EXPECT_EQ(store.kept.at(kProxy), kTroll);
}

TEST_F(KeptProxySignInTest, NothingIsKeptUnlessAsked) {
    frontEnd.proxyAnswers = {{.userName = "troll", .password = "secret", .remember = false}};
    static_cast<void>(signIn.CredentialsFor(Request()));
    signIn.Accepted(kProxy);
    EXPECT_EQ(store.writes, 0);
}

// Accepted counts only for the proxy it names. The first one's credentials came from the store, so
// accepting them writes nothing, and those typed for the second wait for its own Accepted.
TEST_F(KeptProxySignInTest, ProxiesAreKeptApart) {
    store.kept["10.0.0.9:8080"] = {.userName = "other", .password = "pw"};
    frontEnd.proxyAnswers = {{.userName = "troll", .password = "secret", .remember = true}};

    EXPECT_EQ(signIn.CredentialsFor(Request(false, "10.0.0.9:8080")).userName, "other");
    EXPECT_EQ(signIn.CredentialsFor(Request()), kTroll);
    signIn.Accepted("10.0.0.9:8080");
    EXPECT_EQ(store.writes, 0);
    signIn.Accepted(kProxy);
    EXPECT_EQ(store.kept.at("10.0.0.9:8080").userName, "other");
    EXPECT_EQ(store.kept.at(kProxy), kTroll);
}

// No answer is scripted, which the front end treats as Cancel.
TEST_F(KeptProxySignInTest, CancelEndsTheRunAsAQuit) {
    try {
        static_cast<void>(signIn.CredentialsFor(Request()));
        FAIL() << "Cancel gave credentials";
    } catch (const EQuitException& quit) {
        EXPECT_EQ(quit.Message(), "User cancelled the sign-in to the proxy 10.0.0.8:3128");
    }
    EXPECT_EQ(store.writes, 0);
}

} // namespace
