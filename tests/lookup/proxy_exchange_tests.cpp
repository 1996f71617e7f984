// Exchanges behind the proxy that the Internet options name, through the loopback squid of the
// fixtures "squid", "squid_sign_in" and "squid_ntlm": these tests run in a Wine prefix of their
// own, and each puts the options it needs in force and removes them again.
#include "lookup/base64.h"
#include "lookup/file_download.h"
#include "lookup/network_error.h"
#include "lookup/proxy_routes.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/proxy_settings.h"
#include "tests/support/https_test_servers.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/never_stopped.h"
#include "tests/support/proxy_options.h"
#include "tests/support/scripted_proxy_sign_in.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using test_support::InternetOptions;
using test_support::InternetOptionsInForce;
using test_support::LoopbackHttpServer;
using test_support::Reply;
using test_support::SquidLogged;
using test_support::SquidOpenProxy;

// Squid passes the loopback servers of the tests on only when the bypass list lets them through.
const InternetOptions kThroughSquid{.proxy = SquidOpenProxy(), .bypass = "<-loopback>"};

// A package download over https that breaks after its first megabyte, through the proxy in force:
// the rest is asked for (Range, If-Range) and the bytes are whole.
void ResumesABrokenHttpsDownload() {
    constexpr std::size_t kSize = std::size_t{2} * 1024 * 1024;
    const test_support::TemporaryDirectory directory;
    const std::string package = directory / "TRVK-win32-nightly-r987.zip";
    const std::string name =
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    DownloadNotes told;
    TransferToFile(ParseHttpAddress(test_support::HttpsTestUrl("good", "/flaky/" + name + "/" +
                                                                           std::to_string(kSize))),
                   package, nullptr, {.retryWaits = {std::chrono::milliseconds(1)}}, &told);
    EXPECT_TRUE(test_support::ReadFileBytes(package) == test_support::HttpsTestBytes(kSize))
        << "the bytes differ";
    ASSERT_EQ(told.size(), 2U);
    EXPECT_EQ(told[1], "Resuming download at byte 1048576");
}

TEST(InternetOptions, AreReadAsTheSystemWritesThem) {
    test_support::RemoveInternetOptions();
    const auto none = platform::CurrentUserProxySettings();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->autoDetect) << "Wine's default";
    EXPECT_EQ(none->proxyList, "");

    const InternetOptions cases[] = {
        {.proxy = "http=10.0.0.8:3128;https=10.0.0.9:8443", .bypass = "<local>;*.lan"},
        {.autoDetect = true, .scriptUrl = "http://127.0.0.1:1/proxy.pac"},
        {.proxy = "10.0.0.8:3128", .bypass = "<-loopback>"},
    };
    for (const InternetOptions& options : cases) {
        const InternetOptionsInForce inForce(options);
        const auto read = platform::CurrentUserProxySettings();
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->autoDetect, options.autoDetect) << options.proxy;
        EXPECT_EQ(read->scriptUrl, options.scriptUrl);
        EXPECT_EQ(read->proxyList, options.proxy);
        EXPECT_EQ(read->bypassList, options.bypass);
    }
}

class ProxyExchangeTest : public testing::Test {
protected:
    ProxyExchangeTest() { server_.Serve("/devs/rev", Reply::Document("990\n")); }

    LoopbackHttpServer server_;
};

TEST_F(ProxyExchangeTest, AnHttpRequestGoesToTheProxyInAbsoluteForm) {
    const InternetOptionsInForce options(kThroughSquid);
    EXPECT_EQ(GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped), 990);
    EXPECT_TRUE(SquidLogged(SquidOpenProxy() + " GET " + server_.Url("/devs/rev") + " 200"));
    ASSERT_EQ(server_.Requests().size(), 1U);
    EXPECT_TRUE(server_.Requests()[0].starts_with("GET /devs/rev HTTP/1.1\r\n"));
}

TEST_F(ProxyExchangeTest, ABypassEntrySendsTheServerDirectly) {
    const InternetOptionsInForce options(
        {.proxy = SquidOpenProxy(),
         .bypass = "<-loopback>;127.0.0.1:" + std::to_string(server_.Port())});
    EXPECT_EQ(GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped), 990);
    EXPECT_FALSE(SquidLogged(server_.Url("/devs/rev")));
}

TEST_F(ProxyExchangeTest, AConfigurationScriptPicksTheProxy) {
    LoopbackHttpServer scripts;
    const std::string port = std::to_string(server_.Port());
    scripts.Serve("/proxy.pac", Reply::Document("function FindProxyForURL(url, host) {\n"
                                                "  if (url.indexOf(':" +
                                                port +
                                                "/') >= 0)\n"
                                                "    return 'PROXY " +
                                                SquidOpenProxy() +
                                                "';\n"
                                                "  return 'DIRECT';\n"
                                                "}\n"));
    // The bypass list comes with a fixed proxy only; this one is down, so that a script that
    // did not answer would show.
    const InternetOptionsInForce options(
        {.scriptUrl = scripts.Url("/proxy.pac"),
         .proxy = "127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort()),
         .bypass = "<-loopback>"});
    EXPECT_EQ(GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped), 990);
    EXPECT_TRUE(SquidLogged(SquidOpenProxy() + " GET " + server_.Url("/devs/rev") + " 200"));
}

// Where the user's options name no proxy (Wine's default: detection on, which finds nothing).
TEST_F(ProxyExchangeTest, TheMachinesSettingServesWhereTheUserHasNone) {
    test_support::RemoveInternetOptions();
    const test_support::MachineProxyInForce machine(SquidOpenProxy(), "<-loopback>");
    EXPECT_EQ(GetRevisionFromUrl(server_.Url("/devs/rev"), test_support::kNeverStopped), 990);
    EXPECT_TRUE(SquidLogged(SquidOpenProxy() + " GET " + server_.Url("/devs/rev") + " 200"));
}

TEST_F(ProxyExchangeTest, AProxyThatIsDownIsNamed) {
    const std::string down = "127.0.0.1:" + std::to_string(test_support::ClosedLoopbackPort());
    const InternetOptionsInForce options({.proxy = down, .bypass = "<-loopback>"});
    try {
        GetUrlText(server_.Url("/devs/rev"), test_support::kNeverStopped);
        FAIL() << "the exchange did not fail";
    } catch (const ConnectionError& error) {
        EXPECT_TRUE(error.Message().starts_with("Could not connect to the proxy " + down + " ("))
            << error.Message();
    }
    EXPECT_TRUE(server_.Requests().empty());
}

// A proxy that asks for a sign-in that cannot be given (no scheme offered that the program knows,
// or Basic where no run lends its sign-in), over http and for a tunnel: the error names it.
TEST(ProxySignIn, IsAnErrorThatNamesTheProxy) {
    const std::string offers[] = {"Proxy-Authenticate: Digest realm=\"office\", nonce=\"1\"\r\n",
                                  "", "Proxy-Authenticate: Basic realm=\"office\"\r\n"};
    for (const std::string& offer : offers) {
        LoopbackHttpServer proxy;
        const Reply demand = Reply::Raw("HTTP/1.1 407 Proxy Authentication Required\r\n" + offer +
                                        "Content-Length: 0\r\n\r\n");
        const std::string https = test_support::HttpsTestUrl("good", "/echo");
        proxy.Serve("http://127.0.0.1:1/devs/rev", demand);
        proxy.Serve("localhost:" + std::to_string(test_support::HttpsTestPort("good")), demand);
        const std::string name = "127.0.0.1:" + std::to_string(proxy.Port());
        const InternetOptionsInForce options({.proxy = name, .bypass = "<-loopback>"});
        StartProxyRun(nullptr);
        for (const std::string& url : {std::string("http://127.0.0.1:1/devs/rev"), https}) {
            try {
                GetUrlText(url, test_support::kNeverStopped);
                ADD_FAILURE() << url << ": the exchange did not fail";
            } catch (const ConnectionError& error) {
                EXPECT_EQ(error.Message(),
                          "The proxy " + name +
                              " asks for a sign-in, which this program cannot give: "
                              "HTTP/1.1 407 Proxy Authentication Required")
                    << offer;
            }
        }
        EXPECT_EQ(proxy.Requests().size(), 2U) << offer;
    }
}

// The squid of the fixture "squid_sign_in" takes troll's Basic sign-in from the run's sign-in,
// over http and for a tunnel.
class ProxySignInTest : public testing::Test {
protected:
    ProxySignInTest() {
        server_.Serve("/devs/rev", Reply::Document("990\n"));
        StartProxyRun(&signIn_);
    }
    ~ProxySignInTest() override { StartProxyRun(nullptr); }

    const std::string proxy_ = test_support::SquidBasicProxy();
    const InternetOptionsInForce options_{{.proxy = proxy_, .bypass = "<-loopback>"}};
    LoopbackHttpServer server_;
    test_support::ScriptedProxySignIn signIn_;
};

TEST_F(ProxySignInTest, AnswersTheProxyWithTheRunsCredentials) {
    for (const std::string& url :
         {server_.Url("/devs/rev"), test_support::HttpsTestUrl("good", "/echo")}) {
        signIn_.answers = {{.userName = "troll", .password = "secret"}};
        signIn_.requests.clear();
        signIn_.accepted.clear();
        EXPECT_EQ(GetUrlText(url, test_support::kNeverStopped).substr(0, 4),
                  url.starts_with("https") ? "GET " : "990\n");
        ASSERT_EQ(signIn_.requests.size(), 1U) << url;
        EXPECT_EQ(signIn_.requests[0].proxy, proxy_);
        EXPECT_EQ(signIn_.requests[0].realm, "Trolvik test proxy");
        EXPECT_FALSE(signIn_.requests[0].refused);
        EXPECT_EQ(signIn_.accepted, std::vector<std::string>{proxy_}) << url;
    }
}

TEST_F(ProxySignInTest, AsksAgainAfterAWrongPassword) {
    signIn_.answers = {{.userName = "troll", .password = "wrong"},
                       {.userName = "troll", .password = "secret"}};
    EXPECT_EQ(GetUrlText(test_support::HttpsTestUrl("good", "/echo"), test_support::kNeverStopped)
                  .substr(0, 4),
              "GET ");
    ASSERT_EQ(signIn_.requests.size(), 2U);
    EXPECT_FALSE(signIn_.requests[0].refused);
    EXPECT_TRUE(signIn_.requests[1].refused);
    EXPECT_EQ(signIn_.accepted.size(), 1U);
}

TEST_F(ProxySignInTest, TheUsersCancelPassesUnchanged) {
    signIn_.cancel = true;
    EXPECT_THROW(GetUrlText(server_.Url("/devs/rev"), test_support::kNeverStopped),
                 test_support::SignInCancelled);
    EXPECT_TRUE(signIn_.accepted.empty());
}

// A package download resumed through the proxy carries the sign-in too.
TEST_F(ProxySignInTest, ABrokenDownloadResumesSignedIn) {
    signIn_.answers = {{.userName = "troll", .password = "secret"},
                       {.userName = "troll", .password = "secret"}};
    ResumesABrokenHttpsDownload();
    // Each of the two requests signs in.
    EXPECT_EQ(signIn_.requests.size(), 2U);
    EXPECT_EQ(signIn_.accepted.size(), 2U);
}

// The squid of the fixture "squid_ntlm" offers NTLM before Basic: the user's own NTLM sign-in goes
// first, its messages on one connection; where the system's package cannot answer the challenge
// (Wine's, without a password of the user) Basic follows, from the run's sign-in.
TEST(ProxyNtlmSignIn, GetsThroughTheExchangeByNtlmElseByBasic) {
    LoopbackHttpServer server;
    server.Serve("/devs/rev", Reply::Document("990\n"));
    const InternetOptionsInForce options(
        {.proxy = "127.0.0.1:" + std::to_string(test_support::SquidNtlmPort()),
         .bypass = "<-loopback>"});
    test_support::ScriptedProxySignIn signIn;
    signIn.answers = {{.userName = "troll", .password = "secret"}};
    StartProxyRun(&signIn);
    EXPECT_EQ(GetUrlText(server.Url("/devs/rev"), test_support::kNeverStopped), "990\n");
    StartProxyRun(nullptr);
    EXPECT_LE(signIn.requests.size(), 1U);
    EXPECT_EQ(signIn.accepted.size(), signIn.requests.size());
}

// An NTLM authenticate message for the user troll with empty responses, which squid's test helper
// takes from whoever completes the three messages on one connection.
std::string AuthenticateMessage() {
    std::string message("NTLMSSP\0\3\0\0\0", 12);
    const auto field = [&message](std::uint16_t length, std::uint32_t offset) {
        for (const std::uint32_t value : {length | (std::uint32_t{length} << 16U), offset}) {
            for (int byte = 0; byte < 4; ++byte) {
                message += static_cast<char>((value >> (8 * byte)) & 0xFFU);
            }
        }
    };
    const std::string user("t\0r\0o\0l\0l\0", 10); // UTF-16LE
    field(24, 64);                                 // LM response
    field(24, 88);                                 // NT response
    field(0, 112);                                 // domain
    field(10, 112);                                // user
    field(0, 122);                                 // workstation
    field(0, 122);                                 // session key
    message += std::string("\x05\x82\x08\x00", 4); // flags: Unicode, NTLM, always sign
    return message + std::string(48, '\0') + user;
}

// The system's NTLM package as a script: the negotiate message from nothing, the authenticate
// message from the proxy's challenge, which is kept. (Wine's own cannot answer a challenge without
// a password of the user that Samba keeps.)
class ScriptedNtlm : public ProxyTokenSource {
public:
    explicit ScriptedNtlm(std::vector<std::string>& challenges) : challenges_(challenges) {}

    std::string NextToken(std::string_view proxyToken) override {
        if (proxyToken.empty()) {
            return *DecodeBase64("TlRMTVNTUAABAAAABYIIYgAAAAAoAAAAAAAAACgAAAAGAQAAAAAADw==");
        }
        challenges_.emplace_back(proxyToken);
        return AuthenticateMessage();
    }

private:
    std::vector<std::string>& challenges_;
};

// The third message goes on the connection that brought the proxy's challenge, over http and on the
// CONNECT of a tunnel: on a new connection squid would begin again and Basic would be asked.
TEST(ProxyNtlmSignIn, SendsTheThirdMessageOnTheConnectionOfTheChallenge) {
    LoopbackHttpServer server;
    server.Serve("/devs/rev", Reply::Document("990\n"));
    const InternetOptionsInForce options(
        {.proxy = "127.0.0.1:" + std::to_string(test_support::SquidNtlmPort()),
         .bypass = "<-loopback>"});
    for (const std::string& url :
         {server.Url("/devs/rev"), test_support::HttpsTestUrl("good", "/echo")}) {
        test_support::ScriptedProxySignIn signIn;
        std::vector<std::string> challenges;
        StartProxyRun(&signIn, [&challenges](ProxyScheme scheme, const std::string& host) {
            EXPECT_EQ(scheme, ProxyScheme::Ntlm);
            EXPECT_EQ(host, "127.0.0.1");
            return std::make_unique<ScriptedNtlm>(challenges);
        });
        EXPECT_EQ(GetUrlText(url, test_support::kNeverStopped).substr(0, 4),
                  url.starts_with("https") ? "GET " : "990\n");
        StartProxyRun(nullptr);
        ASSERT_EQ(challenges.size(), 1U) << url;
        EXPECT_TRUE(challenges[0].starts_with(std::string("NTLMSSP\0\2", 9))) << url;
        EXPECT_TRUE(signIn.requests.empty()) << url;
    }
}

TEST(HttpsThroughAProxy, RunsTlsWithTheServerInsideATunnel) {
    const InternetOptionsInForce options(kThroughSquid);
    const std::string port = std::to_string(test_support::HttpsTestPort("good"));
    EXPECT_EQ(GetUrlText(test_support::HttpsTestUrl("good", "/echo"), test_support::kNeverStopped),
              "GET /echo HTTP/1.1\r\n"
              "Host: localhost:" +
                  port +
                  "\r\n"
                  "Accept: text/html, */*\r\n"
                  "Accept-Encoding: identity\r\n"
                  "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                  "\r\n");
    EXPECT_TRUE(SquidLogged(SquidOpenProxy() + " CONNECT localhost:" + port + " 200"));
}

TEST(HttpsThroughAProxy, StillChecksTheServersCertificate) {
    const InternetOptionsInForce options(kThroughSquid);
    EXPECT_THROW(
        GetUrlText(test_support::HttpsTestUrl("wrong-host", "/echo"), test_support::kNeverStopped),
        ConnectionError);
}

TEST(HttpsThroughAProxy, ABrokenDownloadResumesThroughTheTunnel) {
    const InternetOptionsInForce options(kThroughSquid);
    ResumesABrokenHttpsDownload();
}

TEST(HttpsThroughAProxy, ARefusedTunnelIsAnErrorThatNamesTheProxy) {
    const InternetOptionsInForce options(
        {.proxy = test_support::SquidRefusingProxy(), .bypass = "<-loopback>"});
    const std::string port = std::to_string(test_support::HttpsTestPort("good"));
    try {
        GetUrlText(test_support::HttpsTestUrl("good", "/echo"), test_support::kNeverStopped);
        FAIL() << "the exchange did not fail";
    } catch (const ConnectionError& error) {
        EXPECT_EQ(error.Message(), "The proxy " + test_support::SquidRefusingProxy() +
                                       " refused the connection to localhost:" + port +
                                       ": HTTP/1.1 403 Forbidden");
    }
}

} // namespace
