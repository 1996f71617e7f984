// The Basic sign-in against a real proxy: Debian's squid with its basic_ncsa_auth helper, started
// on loopback by the fixture "squid". Each request goes to the proxy in absolute form on a
// connection of its own, as a test writes it.
#include "lookup/http_response_reader.h"
#include "lookup/network_error.h"
#include "lookup/proxy_authorization.h"
#include "platform/tcp_connection.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scripted_proxy_sign_in.h"
#include "tests/support/string_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using test_support::LoopbackHttpServer;
using test_support::Reply;
using test_support::ScriptedProxySignIn;

// The port comes from a macro that the build must define; the tests also use it to form the proxy
// name that a sign-in request must carry.
constexpr std::uint16_t kSquidPort = TRVKAU_TEST_SQUID_PORT;
constexpr platform::TcpTimeLimits kLimits{std::chrono::seconds(10), std::chrono::seconds(10),
                                          std::chrono::seconds(10)};

// One response taken apart: the head as the reader reports it and the body as the sink collected
// it.
struct ProxiedResponse {
    HttpResponseHead head;
    std::string body;
};

// One GET of url through the proxy, with a Proxy-Authorization header when one is given.
ProxiedResponse GetThroughProxy(const std::string& url, const std::string& hostHeader,
                                const std::string& authorization) {
    const std::unique_ptr<platform::TcpConnection> connection =
        platform::ConnectTcp("127.0.0.1", kSquidPort, kLimits);
    std::string request = "GET " + url + " HTTP/1.1\r\nHost: " + hostHeader + "\r\n";
    if (!authorization.empty()) {
        request += "Proxy-Authorization: " + authorization + "\r\n";
    }
    // The close asked for here makes the proxy end the connection after its response, and that end
    // is what stops the loop below; on a connection kept open it would go on waiting.
    connection->SendAll(request + "Connection: close\r\n\r\n");
    std::string received;
    char buffer[4096];
    // A count of 0 is the end of the stream, so the response is gathered whole before any of it is
    // parsed.
    for (std::size_t count = 0; (count = connection->Receive(buffer, sizeof buffer)) > 0;) {
        received.append(buffer, count);
    }
    StringByteSource source(received);
    test_support::StringSink sink;
    ProxiedResponse response;
    // The head is copied out of the callback because FetchSignedIn needs it after the reader has
    // returned.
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
        // Empty at first, so the first request goes without the header and draws the 407 whose
        // challenge the exchange needs.
        std::string answer;
        // The bound keeps a proxy that refuses every answer from looping the test forever. A wrong
        // password followed by the right one takes three passes: no header, wrong, right.
        for (int attempt = 0; attempt < 5; ++attempt) {
            ProxiedResponse response = GetThroughProxy(
                origin_.Url("/doc"), "127.0.0.1:" + std::to_string(origin_.Port()), answer);
            // Any status but 407 means that the proxy let the request through, even an error,
            // which the expectation below then reports.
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
    // Declared before authorization_, whose initializer takes it: members are built in order of
    // declaration and destroyed in reverse.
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
    // The answers are used in order: the bare request and the one with "wrong" each draw a 407,
    // and the one with "secret" gets the document. So the sign-in is asked twice, and only the
    // second time as refused.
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
    // A single request shows that the proxy took the bytes at once; in another encoding the name
    // would not have matched and a second 407 would have asked again.
    EXPECT_EQ(signIn_.requests.size(), 1U);
}

TEST_F(ProxyBasicSignInTest, CancelledSignInEndsTheExchange) {
    signIn_.cancel = true;
    EXPECT_THROW(static_cast<void>(FetchSignedIn(authorization_)), test_support::SignInCancelled);
    // The exception leaves the loop before LetThrough is reached, so nothing may be reported as
    // accepted.
    EXPECT_TRUE(signIn_.accepted.empty());
}

} // namespace
