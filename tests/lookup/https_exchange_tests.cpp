#include "lookup/file_download.h"
#include "lookup/http_address.h"
#include "lookup/network_error.h"
#include "lookup/unit_RevisionLookup.h"
#include "tests/support/https_test_servers.h"
#include "tests/support/never_stopped.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using test_support::HttpsTestPort;
using test_support::HttpsTestUrl;

TEST(HttpsExchangeTest, SendsTheSameRequestAsOverHttp) {
    EXPECT_EQ(GetUrlText(HttpsTestUrl("good", "/echo"), test_support::kNeverStopped),
              "GET /echo HTTP/1.1\r\n"
              "Host: localhost:" +
                  std::to_string(HttpsTestPort("good")) +
                  "\r\n"
                  "Accept: text/html, */*\r\n"
                  "Accept-Encoding: identity\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                  "\r\n");
}

TEST(HttpsExchangeTest, DownloadsAPackageByteForByte) {
    constexpr std::size_t kSize = std::size_t{8} * 1024 * 1024 + 5;
    const test_support::TemporaryDirectory directory;
    const std::string package = directory / "TRVK-win32-nightly-r987.zip";
    TransferToFile(ParseHttpAddress(HttpsTestUrl("good", "/bytes/" + std::to_string(kSize))),
                   package);
    EXPECT_TRUE(test_support::ReadFileBytes(package) == test_support::HttpsTestBytes(kSize))
        << "the bytes differ";
}

// A package whose first answer is cut without the TLS close: the download tries again and ends
// with the whole package, asking for the rest when the answer had a length, else for all of it.
TEST(HttpsExchangeTest, ACutStreamIsTriedAgainAndEndsWhole) {
    constexpr std::size_t kSize = std::size_t{2} * 1024 * 1024;
    const std::string cut = "Download interrupted at 1048576 of 2097152 bytes: Connection to "
                            "localhost was cut: it ended without the TLS close; trying again in "
                            "1 ms";
    const std::string cutWithoutLength = "Download interrupted at 1048576 bytes: Connection to "
                                         "localhost was cut: it ended without the TLS close; "
                                         "trying again in 1 ms";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"/flaky/", {cut, "Resuming download at byte 1048576"}},
        {"/flaky-until-close/", {cutWithoutLength}},
    };
    for (const auto& [path, notes] : cases) {
        const test_support::TemporaryDirectory directory;
        const std::string package = directory / "TRVK-win32-nightly-r987.zip";
        // The servers outlive the test: a name of its own makes each first request the first.
        const std::string name =
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        DownloadNotes told;
        TransferToFile(
            ParseHttpAddress(HttpsTestUrl("good", path + name + "/" + std::to_string(kSize))),
            package, nullptr, {.retryWaits = {std::chrono::milliseconds(1)}}, &told);
        EXPECT_TRUE(test_support::ReadFileBytes(package) == test_support::HttpsTestBytes(kSize))
            << path << ": the bytes differ";
        EXPECT_EQ(told, notes) << path;
    }
}

// An exchange that fails, and the network error it fails with.
struct FailureCase {
    const char* name;
    const char* kind;
    const char* target;
    const std::type_info* error;
    const char* message; // how the message begins
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpsFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(HttpsFailureTest, IsANetworkErrorThatSaysWhy) {
    const FailureCase& c = GetParam();
    try {
        GetUrlText(HttpsTestUrl(c.kind, c.target), test_support::kNeverStopped);
        FAIL() << "the exchange succeeded";
    } catch (const EIdException& error) {
        EXPECT_EQ(typeid(error), *c.error) << error.Message();
        EXPECT_THAT(error.Message(), testing::StartsWith(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HttpsFailureTest,
    testing::Values(
        FailureCase{"BodyCutShort", "good", "/cut", &typeid(ConnectionError),
                    "Connection to localhost was cut: it ended without the TLS close"},
        // Where the end of the stream ends the body, only the TLS close may end it.
        FailureCase{"BodyWithoutLengthCutShort", "good", "/until-cut", &typeid(ConnectionError),
                    "Connection to localhost was cut: it ended without the TLS close"},
        FailureCase{"CutInTheMiddleOfARecord", "good", "/cut-in-record", &typeid(ConnectionError),
                    "Connection to localhost was cut: it ended in the middle of a TLS record"},
        FailureCase{"BodyCutShortByAReset", "good", "/reset", &typeid(ConnectionError), ""},
        FailureCase{"ExpiredCertificate", "expired", "/echo", &typeid(ConnectionError),
                    "The certificate of localhost is refused: it has expired"},
        FailureCase{"UntrustedIssuer", "untrusted-issuer", "/echo", &typeid(ConnectionError),
                    "The certificate of localhost is refused: it is not issued by a trusted"},
        FailureCase{"ClosedInTheHandshake", "closes-in-handshake", "/echo",
                    &typeid(ConnectionError),
                    "Connection to localhost closed during the TLS handshake"},
        // The test authority's revocation list, which its certificate names, names it too.
        FailureCase{"RevokedCertificate", "revoked", "/echo", &typeid(ConnectionError),
                    "The certificate of localhost is refused: it has been revoked"},
        // In the middle of the body the server asks for a new handshake, in which it would
        // present its certificate again, or one for another host: a new handshake is refused.
        FailureCase{"Renegotiation", "renegotiates", "/bytes/300000", &typeid(ConnectionError),
                    "localhost asked for a new TLS handshake in the middle of the connection, "
                    "which is refused"},
        FailureCase{"RenegotiationToAnotherHostsCertificate", "renegotiates-to-other-host",
                    "/bytes/300000", &typeid(ConnectionError),
                    "localhost asked for a new TLS handshake in the middle of the connection, "
                    "which is refused"}),
    [](const auto& test) { return std::string(test.param.name); });

// Servers that do what a client must put up with: the exchange brings the whole body.
struct AcceptedCase {
    const char* name;
    const char* kind;
};

void PrintTo(const AcceptedCase& c, std::ostream* out) {
    *out << c.name;
}

class HttpsAcceptedTest : public testing::TestWithParam<AcceptedCase> {};

TEST_P(HttpsAcceptedTest, BringsTheWholeBody) {
    constexpr std::size_t kSize = 300000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(GetUrlText(HttpsTestUrl(GetParam().kind, "/bytes/" + std::to_string(kSize)),
                           test_support::kNeverStopped) == test_support::HttpsTestBytes(kSize))
        << "the bytes differ";
    // No revocation list to be had costs the exchange next to nothing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HttpsAcceptedTest,
    testing::Values(
        // The server asks for a client certificate but does not require one.
        AcceptedCase{"OptionalClientCertificate", "asks-client-certificate"},
        AcceptedCase{"OptionalClientCertificateUnderTls12", "asks-client-certificate-tls12"},
        // The certificate names a revocation list, which does not name it.
        AcceptedCase{"CertificateNotRevoked", "not-revoked"},
        // The certificate's revocation list lies where nothing answers: its status is unknown.
        AcceptedCase{"RevocationListUnreachable", "list-unreachable"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
