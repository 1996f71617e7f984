/*
 * Picks a proxy for http or https out of a proxy list, and decides which servers a bypass list
 * sends directly. Both are checked by tables that run through one loop each, with the list and the
 * scheme or address in the failure text. The addresses go through ParseHttpAddress first, so the
 * bypass list is matched against a parsed server and not against raw text.
 */
#include "lookup/proxy_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SchemeCase {
    const char* list;
    // True for an https exchange, false for http.
    bool secure;
    std::optional<ProxyServer> proxy;
};

TEST(ProxyForScheme, PicksTheEntryOfTheExchangesScheme) {
    const ProxyServer squid{"10.0.0.8", 3128};
    const std::vector<SchemeCase> cases = {
        {"10.0.0.8:3128", false, squid},
        {"10.0.0.8:3128", true, squid},
        {"http://10.0.0.8:3128/", true, squid},
        {"10.0.0.8", false, ProxyServer{"10.0.0.8", 80}},
        {"http=10.0.0.8:3128;https=10.0.0.9:8443", false, squid},
        {"http=10.0.0.8:3128;https=10.0.0.9:8443", true, ProxyServer{"10.0.0.9", 8443}},
        {"HTTPS=10.0.0.9:8443 http=10.0.0.8:3128", true, ProxyServer{"10.0.0.9", 8443}},
        {"http=10.0.0.8:3128", true, std::nullopt},
        {"ftp=10.0.0.7:21;socks=10.0.0.6:1080", false, std::nullopt},
        {"10.0.0.7:1; https=10.0.0.9:8443", true, ProxyServer{"10.0.0.9", 8443}},
        {"10.0.0.7:1; https=10.0.0.9:8443", false, ProxyServer{"10.0.0.7", 1}},
        {"[::1]:3128", false, ProxyServer{"[::1]", 3128}},
        {"proxy.example:0;10.0.0.8:3128", false, squid},
        {"proxy.example:99999", false, std::nullopt},
        {"", false, std::nullopt},
        {" ; ", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProxyForScheme(c.list, c.secure), c.proxy)
            << c.list << (c.secure ? " https" : "");
    }
}

TEST(ProxyServer, IsNamedByHostAndPort) {
    // The inner parentheses keep the macro from splitting its arguments at the comma in the
    // braces. An IPv6 host holds its own brackets, so the port can simply follow.
    EXPECT_EQ((ProxyServer{"10.0.0.8", 3128}).Name(), "10.0.0.8:3128");
    EXPECT_EQ((ProxyServer{"[::1]", 80}).Name(), "[::1]:80");
}

struct BypassCase {
    const char* list;
    const char* url;
    bool bypassed;
};

TEST(ProxyBypass, SendsTheServersItNamesDirectly) {
    const std::vector<BypassCase> cases = {
        {"", "http://nightly.example/", false},
        {"nightly.example", "http://nightly.example/", true},
        {"nightly.example", "http://NIGHTLY.Example/", true},
        {"nightly.example", "http://www.nightly.example/", false},
        {"*.example", "https://nightly.example/", true},
        {"*.example", "https://example/", false},
        {"*night*", "http://a.nightly.example/", true},
        {"10.0.*", "http://10.0.3.4:8080/", true},
        {"10.0.*", "http://10.1.3.4/", false},
        {"a.example;b.example, c.example d.example", "http://c.example/", true},
        {"a.example;b.example, c.example d.example", "http://d.example/", true},
        {"https://nightly.example", "https://nightly.example/", true},
        {"https://nightly.example", "http://nightly.example/", false},
        {"nightly.example:8080", "http://nightly.example:8080/", true},
        {"nightly.example:8080", "http://nightly.example/", false},
        {"[2001:db8::1]", "http://[2001:db8::1]/", true},
        {"<local>", "http://intranet/", true},
        {"<local>", "http://intranet.example/", false},
        {"<local>", "http://[2001:db8::1]/", false},
        // Loopback servers go directly unless the list asks otherwise.
        {"", "http://127.0.0.1:8080/", true},
        {"", "http://127.3.2.1/", true},
        {"", "http://localhost/", true},
        {"", "http://[::1]/", true},
        {"", "http://127.example/", false},
        {"", "http://1270.0.0.1/", false},
        {"<-loopback>", "http://127.0.0.1:8080/", false},
        {"<-loopback>", "http://localhost/", false},
        {"<-loopback>;127.0.0.1", "http://127.0.0.1/", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProxyBypass(c.list).Bypasses(ParseHttpAddress(c.url)), c.bypassed)
            << '"' << c.list << "\" " << c.url;
    }
}

TEST(ProxyBypass, WildcardsBacktrack) {
    // The second star first stands for nothing and must grow to "xax" before the final b fits. In
    // the next line b fits in the middle, but "xa" is left over, so the match fails.
    EXPECT_TRUE(ProxyBypass("*a*b").Bypasses(ParseHttpAddress("http://xaxaxb/")));
    EXPECT_FALSE(ProxyBypass("*a*b").Bypasses(ParseHttpAddress("http://xaxbxa/")));
    EXPECT_TRUE(ProxyBypass("*").Bypasses(ParseHttpAddress("http://anything.example/")));
}

} // namespace
