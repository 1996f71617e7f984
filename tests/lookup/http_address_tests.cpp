#include "lookup/http_address.h"

#include "lookup/network_error.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct AddressCase {
    const char* url;
    const char* host;
    std::uint16_t port;
    const char* target;
    bool secure = false;
};

TEST(ParseHttpAddress, SplitsHostPortAndTarget) {
    const std::vector<AddressCase> cases = {
        {"http://nightly.example/devs/rev", "nightly.example", 80, "/devs/rev"},
        {"http://nightly.example", "nightly.example", 80, "/"},
        {"http://nightly.example/", "nightly.example", 80, "/"},
        {"HTTP://Nightly.Example/Win32/A.zip", "Nightly.Example", 80, "/Win32/A.zip"},
        {"http://127.0.0.1:8080/rev", "127.0.0.1", 8080, "/rev"},
        {"http://host:80/rev", "host", 80, "/rev"},
        {"http://host:/rev", "host", 80, "/rev"},
        {"http://host?x=1", "host", 80, "/?x=1"},
        {"http://host/a/b?x=1&y=%20#fragment", "host", 80, "/a/b?x=1&y=%20"},
        {"http://host#fragment", "host", 80, "/"},
        {"http://[::1]:8080/rev", "[::1]", 8080, "/rev"},
        {"http://[::1]/rev", "[::1]", 80, "/rev"},
        {"https://nightly.example/devs/rev", "nightly.example", 443, "/devs/rev", true},
        {"HTTPS://host:8443", "host", 8443, "/", true},
        {"https://host:/rev", "host", 443, "/rev", true},
        {"https://[::1]/rev", "[::1]", 443, "/rev", true},
    };
    for (const auto& c : cases) {
        const HttpAddress address = ParseHttpAddress(c.url);
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
        EXPECT_EQ(address.target, c.target) << c.url;
        EXPECT_EQ(address.secure, c.secure) << c.url;
    }
}

TEST(ParseHttpAddress, RefusesWhatThisClientCannotFetch) {
    for (const char* url : {"ftp://nightly.example/",
                            "nightly.example/devs/rev",
                            "http:/nightly.example",
                            "https:/nightly.example",
                            "httpss://nightly.example/",
                            "https://",
                            "https://host:0/",
                            "",
                            "http://",
                            "http:///rev",
                            "http://:8080/rev",
                            "http://host:0/",
                            "http://host:65536/",
                            "http://host:99999999999999999999/",
                            "http://host:8o/",
                            "http://user:secret@host/",
                            "http://[::1/",
                            "http://[::1]x/",
                            "http://host/a b",
                            "http://host/a\r\nX-Injected: 1",
                            "http://ho\tst/"}) {
        EXPECT_THROW(ParseHttpAddress(url), UnsupportedAddressError) << url;
    }
}

TEST(ConnectableHost, DropsTheBracketsOfIpv6Literals) {
    EXPECT_EQ(ConnectableHost(ParseHttpAddress("http://[::1]:81/")), "::1");
    EXPECT_EQ(ConnectableHost(ParseHttpAddress("http://127.0.0.1:81/")), "127.0.0.1");
}

TEST(BuildGetRequest, NamesThePortOnlyWhenItIsNotTheSchemesOwn) {
    const std::string fixedHeaders = "Accept: text/html, */*\r\n"
                                     "Accept-Encoding: identity\r\n"
                                     "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                     "\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://nightly.example/win32/TRVK-win32-nightly-r987.zip",
         "GET /win32/TRVK-win32-nightly-r987.zip HTTP/1.1\r\nHost: nightly.example\r\n"},
        {"http://nightly.example:8080", "GET / HTTP/1.1\r\nHost: nightly.example:8080\r\n"},
        {"http://nightly.example:443/", "GET / HTTP/1.1\r\nHost: nightly.example:443\r\n"},
        {"https://nightly.example/devs/rev", "GET /devs/rev HTTP/1.1\r\nHost: nightly.example\r\n"},
        {"https://nightly.example:443/", "GET / HTTP/1.1\r\nHost: nightly.example\r\n"},
        {"https://nightly.example:80/", "GET / HTTP/1.1\r\nHost: nightly.example:80\r\n"},
    };
    for (const auto& [url, head] : cases) {
        EXPECT_EQ(BuildGetRequest(ParseHttpAddress(url)), head + fixedHeaders) << url;
    }
}

// Only a resumed request differs from the first one, and only by the two lines after the fixed
// headers.
TEST(BuildResumeRequest, AddsTheRangeAndItsValidatorAfterTheFixedHeaders) {
    const HttpAddress address =
        ParseHttpAddress("http://nightly.example:8080/win32/TRVK-win32-nightly-r987.zip");
    const std::string first = BuildGetRequest(address);
    const std::string head = first.substr(0, first.size() - 2);

    EXPECT_EQ(BuildResumeRequest(address, 4194304, "\"v987-6291456\""),
              head + "Range: bytes=4194304-\r\nIf-Range: \"v987-6291456\"\r\n\r\n");
    EXPECT_EQ(BuildResumeRequest(address, 1, "Tue, 04 Jun 2024 03:00:00 GMT"),
              head + "Range: bytes=1-\r\nIf-Range: Tue, 04 Jun 2024 03:00:00 GMT\r\n\r\n");
}

// Through a proxy a request names the whole address and may carry the proxy's own headers; its
// other bytes are those of the request to the server.
TEST(InAbsoluteForm, NamesTheWholeAddressInTheRequestLine) {
    const HttpAddress address =
        ParseHttpAddress("http://nightly.example:8080/win32/TRVK-win32-nightly-r987.zip?x=1");
    const std::string direct = BuildResumeRequest(address, 7, "\"v1\"");
    const std::string expected =
        "GET http://nightly.example:8080/win32/TRVK-win32-nightly-r987.zip?x=1 HTTP/1.1\r\n" +
        direct.substr(direct.find("\r\n") + 2);
    EXPECT_EQ(InAbsoluteForm(direct, address), expected);
    EXPECT_EQ(InAbsoluteForm(direct, address, "Proxy-Authorization: Basic dTpw\r\n"),
              expected.substr(0, expected.size() - 2) + "Proxy-Authorization: Basic dTpw\r\n\r\n");

    const HttpAddress plain = ParseHttpAddress("http://nightly.example/devs/rev");
    EXPECT_TRUE(InAbsoluteForm(BuildGetRequest(plain), plain)
                    .starts_with("GET http://nightly.example/devs/rev HTTP/1.1\r\nHost: "
                                 "nightly.example\r\n"));
}

// The address written again as the download's name in the record of a kept part: the same text
// for an address as the program makes them, the scheme's own port and a fragment left out.
TEST(UrlOf, WritesTheAddressAsItTravels) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"http://127.0.0.1:48101/win32/TRVK-win32-nightly-r987.zip",
         "http://127.0.0.1:48101/win32/TRVK-win32-nightly-r987.zip"},
        {"https://nightly.example/a.zip?x=1", "https://nightly.example/a.zip?x=1"},
        {"HTTPS://nightly.example:443/a.zip#part", "https://nightly.example/a.zip"},
        {"http://[::1]:8080", "http://[::1]:8080/"},
    };
    for (const auto& [url, written] : cases) {
        EXPECT_EQ(UrlOf(ParseHttpAddress(url)), written) << url;
    }
}

TEST(BuildConnectRequest, AsksForATunnelToTheServersPort) {
    EXPECT_EQ(BuildConnectRequest(ParseHttpAddress("https://nightly.example/devs/rev")),
              "CONNECT nightly.example:443 HTTP/1.1\r\nHost: nightly.example:443\r\n\r\n");
    EXPECT_EQ(BuildConnectRequest(ParseHttpAddress("https://[::1]:8443/"), "X: 1\r\n"),
              "CONNECT [::1]:8443 HTTP/1.1\r\nHost: [::1]:8443\r\nX: 1\r\n\r\n");
}

} // namespace
