// The sign-in against a real proxy, Debian's squid on loopback, each request written to it in
// absolute form by the test: Basic with squid's basic_ncsa_auth helper (the fixture
// "squid_sign_in"), and the user's own NTLM sign-in with squid's NTLM test helper, ntlm_fake_auth,
// which takes any user that completes the three messages, with Basic beside it (the fixture
// "squid_ntlm").
#include "lookup/connection_byte_source.h"
#include "lookup/http_response_reader.h"
#include "lookup/proxy_authorization.h"
#include "platform/tcp_connection.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/proxy_options.h"
#include "tests/support/scripted_proxy_sign_in.h"
#include "tests/support/string_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::LoopbackHttpServer;
using test_support::Reply;
using test_support::ScriptedProxySignIn;

const std::uint16_t kSquidPort = test_support::SquidBasicPort();
const std::uint16_t kSquidNtlmPort = test_support::SquidNtlmPort();
constexpr platform::TcpTimeLimits kLimits{std::chrono::seconds(10), std::chrono::seconds(10),
                                          std::chrono::seconds(10)};

struct ProxiedResponse {
    HttpResponseHead head;
    std::string body;
};

// One GET of url through the proxy, with a Proxy-Authorization header when one is given.
ProxiedResponse GetThroughProxy(const std::string& url, const std::string& hostHeader,
                                const std::string& authorization) {
    const std::unique_ptr<platform::TcpConnection> connection =
        platform::ConnectTcp("127.0.0.1", kSquidPort, kLimits, test_support::kNeverStopped);
    std::string request = "GET " + url + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
    if (!authorization.empty()) {
        request += "Proxy-Authorization: " + authorization + "\r\n";
    }
    connection->SendAll(request + "Connection: close\r\n\r\n");
    ConnectionByteSource source(*connection);
    test_support::StringSink sink;
    ProxiedResponse response;
    ReadHttpResponse(source, sink, [&](const HttpResponseHead& head) { response.head = head; });
    response.body = sink.TakeText();
    return response;
}

class ProxyBasicSignInTest : public testing::Test {
protected:
    void SetUp() override {
        origin_.Serve("/doc", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"
                                         "Connection: close\r\n\r\ntroll"));
    }

    // The document through the proxy, each 407 answered by authorization as the exchange does.
    std::string FetchSignedIn(ProxyAuthorization& authorization) {
        std::string answer;
        for (int attempt = 0; attempt < 5; ++attempt) {
            ProxiedResponse response = GetThroughProxy(
                origin_.Url("/doc"), "127.0.0.1:" + std::to_string(origin_.Port()), answer);
            if (response.head.statusCode != 407) {
                authorization.LetThrough();
                EXPECT_EQ(response.head.statusCode, 200) << response.head.statusLine;
                return response.body;
            }
            answer = authorization.Answer(response.head);
        }
        ADD_FAILURE() << "still asked after five answers";
        return {};
    }

    LoopbackHttpServer origin_;
    ScriptedProxySignIn signIn_;
    // No security package: squid offers Basic only, and the exchange must not try another.
    ProxyAuthorization authorization_{
        "127.0.0.1", kSquidPort, signIn_,
        [](ProxyScheme, const std::string&) -> std::unique_ptr<ProxyTokenSource> {
            throw Exception("not offered");
        }};
};

TEST_F(ProxyBasicSignInTest, SignsInWithTheCredentialsGivenAndReportsThemTaken) {
    signIn_.answers = {{.userName = "troll", .password = "secret"}};
    EXPECT_EQ(FetchSignedIn(authorization_), "troll");
    ASSERT_EQ(signIn_.requests.size(), 1U);
    EXPECT_EQ(signIn_.requests[0].proxy, "127.0.0.1:" + std::to_string(kSquidPort));
    EXPECT_EQ(signIn_.requests[0].realm, "Trolvik test proxy");
    EXPECT_EQ(signIn_.accepted, std::vector<std::string>{signIn_.requests[0].proxy});
}

TEST_F(ProxyBasicSignInTest, WrongPasswordIsAskedAgainAsRefused) {
    signIn_.answers = {{.userName = "troll", .password = "wrong"},
                       {.userName = "troll", .password = "secret"}};
    EXPECT_EQ(FetchSignedIn(authorization_), "troll");
    ASSERT_EQ(signIn_.requests.size(), 2U);
    EXPECT_FALSE(signIn_.requests[0].refused);
    EXPECT_TRUE(signIn_.requests[1].refused);
}

TEST_F(ProxyBasicSignInTest, NamesAndPasswordsGoAsUtf8) {
    signIn_.answers = {{.userName = "tr\xc3\xb8ll", .password = "p\xc3\xa4ss"}};
    EXPECT_EQ(FetchSignedIn(authorization_), "troll");
    EXPECT_EQ(signIn_.requests.size(), 1U);
}

TEST_F(ProxyBasicSignInTest, CancelledSignInEndsTheExchange) {
    signIn_.cancel = true;
    EXPECT_THROW(static_cast<void>(FetchSignedIn(authorization_)), test_support::SignInCancelled);
    EXPECT_TRUE(signIn_.accepted.empty());
}

// The messages go through the system's NTLM package on one kept-open connection, as the exchange
// must send them.
TEST(ProxyNtlmSignIn, GetsThroughByNtlmWhereThePackageCanAnswerElseByBasic) {
    LoopbackHttpServer origin;
    origin.Serve("/doc", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"
                                    "Connection: close\r\n\r\ntroll"));
    ScriptedProxySignIn signIn;
    signIn.answers = {{.userName = "troll", .password = "secret"}};
    ProxyAuthorization authorization("127.0.0.1", kSquidNtlmPort, signIn);

    std::unique_ptr<platform::TcpConnection> connection;
    std::vector<std::string> answers;
    std::vector<bool> sameConnection;
    HttpResponseHead last;
    std::string body;
    std::string answer;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const bool keep = connection && authorization.NeedsSameConnection();
        sameConnection.push_back(keep);
        if (!keep) {
            connection = platform::ConnectTcp("127.0.0.1", kSquidNtlmPort, kLimits,
                                              test_support::kNeverStopped);
        }
        std::string request = "GET " + origin.Url("/doc") +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(origin.Port()) +
                              "\r\n";
        if (!answer.empty()) {
            request += "Proxy-Authorization: " + answer + "\r\n";
        }
        connection->SendAll(request + "\r\n");
        ConnectionByteSource reader(*connection);
        test_support::StringSink sink;
        ReadHttpResponse(reader, sink, [&](const HttpResponseHead& head) { last = head; });
        if (last.statusCode != 407) {
            authorization.LetThrough();
            body = sink.TakeText();
            break;
        }
        answer = authorization.Answer(last);
        answers.push_back(answer.substr(0, answer.find(' ')));
    }

    EXPECT_EQ(last.statusCode, 200) << last.statusLine;
    EXPECT_EQ(body, "troll");
    ASSERT_GE(answers.size(), 2U);
    // The negotiate message first, on a new connection; the proxy's challenge then comes back on
    // it with a token.
    EXPECT_EQ(answers[0], "NTLM");
    if (answers[1] == "NTLM") {
        // The package answered the challenge: the third message went on the same connection.
        EXPECT_EQ(answers.size(), 2U);
        EXPECT_EQ(sameConnection, (std::vector<bool>{false, false, true}));
        EXPECT_TRUE(signIn.requests.empty());
    } else {
        // The package has no password of the user to answer with (Wine's, where Samba keeps
        // none): Basic, on a new connection, with the credentials of the sign-in.
        EXPECT_EQ(answers, (std::vector<std::string>{"NTLM", "Basic"}));
        EXPECT_EQ(sameConnection, (std::vector<bool>{false, false, false}));
        ASSERT_EQ(signIn.requests.size(), 1U);
        EXPECT_EQ(signIn.accepted.size(), 1U);
    }
}

} // namespace
