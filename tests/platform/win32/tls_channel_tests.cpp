#include "platform/tls_channel.h"
#include "tests/support/https_test_servers.h"
#include "tests/support/never_stopped.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace {

using test_support::HttpsTestPort;
using test_support::kHttpsTestHost;
using namespace std::chrono_literals;

constexpr platform::TcpTimeLimits kTestLimits{5s, 10s};

std::unique_ptr<platform::TcpConnection> ConnectSecured(std::string_view kind,
                                                        const std::string& host) {
    return platform::StartTls(
        platform::ConnectTcp(host, HttpsTestPort(kind), kTestLimits, test_support::kNeverStopped),
        host);
}

// The Host header is always localhost, whatever name the connection used. The echo tests compare
// the reply with this exact text.
std::string RequestHead(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + std::string(kHttpsTestHost) + "\r\n\r\n";
}

// Everything the connection receives until it reports its end.
std::string ReceiveToEnd(platform::TcpConnection& connection) {
    std::string received;
    std::array<char, 1000> buffer{};
    // A count of 0 is the orderly end of the stream. A cut stream throws from Receive instead, so
    // a partial text is never returned as a whole one.
    while (const std::size_t count = connection.Receive(buffer.data(), buffer.size())) {
        received.append(buffer.data(), count);
    }
    return received;
}

std::string Exchange(std::string_view kind, const std::string& target) {
    const auto connection = ConnectSecured(kind, std::string(kHttpsTestHost));
    connection->SendAll(RequestHead(target));
    return ReceiveToEnd(*connection);
}

// The kind of server in a name that GoogleTest accepts.
std::string TestName(std::string text) {
    // Turns "good-tls12-only" into "good_tls12_only". The cast is needed because isalnum is
    // undefined for negative char values.
    for (char& c : text) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return text;
}

// The response must contain the blank line that ends its head; the body starts 4 characters after
// the place where that line break pair is found.
std::string Body(const std::string& response) {
    return response.substr(response.find("\r\n\r\n") + 4);
}

class TrustedServerTest : public testing::TestWithParam<const char*> {};

TEST_P(TrustedServerTest, CarriesTheRequestAndTheResponseUnchanged) {
    const std::string head = RequestHead("/echo");
    EXPECT_EQ(Body(Exchange(GetParam(), "/echo")), head);
}

TEST_P(TrustedServerTest, ReceivesALargeBodyOverManyRecords) {
    // 3145745 bytes. A TLS record carries at most 16384, so the body needs at least 193 records,
    // and the 1000-byte buffer of ReceiveToEnd makes the connection hand out larger records in
    // pieces.
    constexpr std::size_t kSize = std::size_t{3} * 1024 * 1024 + 17;
    const std::string body = Body(Exchange(GetParam(), "/bytes/" + std::to_string(kSize)));
    ASSERT_EQ(body.size(), kSize);
    // Compared as a plain bool so that a failure does not print megabytes of both strings.
    EXPECT_TRUE(body == test_support::HttpsTestBytes(kSize)) << "the bytes differ";
}

TEST_P(TrustedServerTest, TheServersTlsCloseEndsTheStream) {
    EXPECT_EQ(Body(Exchange(GetParam(), "/until-close")), "until the TLS close\n");
}

// Without the server's TLS close nothing tells a whole stream from one cut short on the way.
TEST_P(TrustedServerTest, AStreamThatEndsWithoutTheTlsCloseIsCut) {
    const std::pair<const char*, const char*> cases[] = {
        {"/cut", "Connection to localhost was cut: it ended without the TLS close"},
        {"/until-cut", "Connection to localhost was cut: it ended without the TLS close"},
        {"/cut-in-record",
         "Connection to localhost was cut: it ended in the middle of a TLS record"},
    };
    for (const auto& [target, message] : cases) {
        try {
            Exchange(GetParam(), target);
            // Reached only when Exchange returned normally, which means that the cut was taken for
            // a proper end.
            ADD_FAILURE() << target << " ended as a whole stream";
        } catch (const platform::TcpError& error) {
            EXPECT_EQ(error.Message(), message) << target;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, TrustedServerTest, testing::Values("good", "good-tls12-only"),
                         [](const auto& test) { return TestName(test.param); });

// A server that must be refused, and how the refusal reads.
struct RefusalCase {
    const char* kind;
    std::string host;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.kind << " as " << c.host;
}

class RefusedServerTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedServerTest, FailsBeforeAnythingIsSentWithAMessageThatSaysWhy) {
    const RefusalCase& c = GetParam();
    try {
        ConnectSecured(c.kind, c.host);
        FAIL() << "the server was accepted";
    } catch (const platform::TlsError& error) {
        // Only the start is compared, because the handshake failure of "tls11-only" goes on after
        // the colon with a reason that the case leaves open.
        EXPECT_THAT(error.Message(), testing::StartsWith(c.message));
    }
}

// RefusalCase holds std::string, and a string_view does not convert to one implicitly.
const std::string kLocalhost(kHttpsTestHost);

INSTANTIATE_TEST_SUITE_P(
    Servers, RefusedServerTest,
    testing::Values(
        RefusalCase{"expired", kLocalhost,
                    "The certificate of localhost is refused: it has expired or is not valid yet"},
        RefusalCase{
            "wrong-host", kLocalhost,
            "The certificate of localhost is refused: it is made out for another host name"},
        // The good certificate, asked for under another name of the same server.
        RefusalCase{
            "good", "127.0.0.1",
            "The certificate of 127.0.0.1 is refused: it is made out for another host name"},
        RefusalCase{"untrusted-issuer", kLocalhost,
                    "The certificate of localhost is refused: it is not issued by a trusted "
                    "authority"},
        RefusalCase{"tls11-only", kLocalhost, "TLS handshake with localhost failed: "},
        RefusalCase{"closes-in-handshake", kLocalhost,
                    "Connection to localhost closed during the TLS handshake"}),
    [](const auto& test) {
        return TestName(std::string(test.param.kind) + "_" + test.param.host);
    });

// Every connection of the process shares one client credential: each one still checks the
// certificate of its own server, also after one with the same host name passed.
TEST(SharedCredentialTest, EachConnectionChecksItsServer) {
    // A good server comes before the bad ones, so a check remembered for localhost would wrongly
    // let "wrong-host" through. The last "good" shows that refusals do not spoil the shared
    // credential for later connections.
    for (const char* kind : {"good", "good-tls12-only", "wrong-host", "untrusted-issuer", "good"}) {
        SCOPED_TRACE(kind);
        if (std::string_view(kind).starts_with("good")) {
            EXPECT_EQ(Body(Exchange(kind, "/echo")), RequestHead("/echo"));
        } else {
            EXPECT_THROW(ConnectSecured(kind, kLocalhost), platform::TlsError);
        }
    }
}

// How many times the certificate of the "sends-tickets" server has been checked so far: each check
// fetches the revocation list that it names, which is overdue as soon as it is made, so that
// nothing of it is kept, and the list server counts the requests for it.
int CountedCertificateChecks() {
    const std::string host = "127.0.0.1";
    const auto connection = platform::ConnectTcp(host, HttpsTestPort("revocation-list"),
                                                 kTestLimits, test_support::kNeverStopped);
    connection->SendAll("GET /counted-requests HTTP/1.0\r\nHost: " + host + "\r\n\r\n");
    return std::stoi(Body(ReceiveToEnd(*connection)));
}

// The certificate and its revocation are checked once for a connection, and for every connection:
// the server's many session tickets, handshake messages that a TLS 1.3 server sends after the
// handshake, are no reason to check them again. (Wine's provider offers no TLS 1.3: there the
// session is TLS 1.2, whose one ticket comes within the handshake.)
TEST(CertificateCheckTest, RunsOnceForEachConnection) {
    constexpr std::size_t kSize = 300000;
    for (int connection = 1; connection <= 2; ++connection) {
        const int before = CountedCertificateChecks();
        EXPECT_TRUE(Body(Exchange("sends-tickets", "/bytes/" + std::to_string(kSize))) ==
                    test_support::HttpsTestBytes(kSize))
            << "connection " << connection << ": the bytes differ";
        EXPECT_EQ(CountedCertificateChecks() - before, 1) << "connection " << connection;
    }
}

} // namespace
