#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where one GET goes: the host to connect to, its port, whether the exchange runs over TLS, and
// the request target to ask for.
struct HttpAddress {
    std::string host; // as written in the address; an IPv6 literal keeps its brackets
    std::uint16_t port = 80;
    bool secure = false; // https: TLS with the server's certificate checked for host
    std::string target;  // path and query, "/" when the address has neither
};

// Splits "http://host[:port][/path][?query][#fragment]", or the same with https, whose port is 443
// when none is given. The scheme is compared without regard to case; the fragment is not sent.
// Throws UnsupportedAddressError for any other scheme, a missing host, a bad port, or characters
// that cannot travel in a request line.
HttpAddress ParseHttpAddress(const std::string& url);

// The host name without the brackets of an IPv6 literal, as name resolution wants it.
std::string ConnectableHost(const HttpAddress& address);
std::string ConnectableHost(std::string_view host);

// The complete GET request for address: request line, the four fixed headers, the empty line. It
// is the same for both schemes; Host carries the port when it is not the scheme's own.
std::string BuildGetRequest(const HttpAddress& address);

// The GET request of BuildGetRequest asking only for the bytes from `from` on, and only while the
// document is still the one that validator (an ETag or a date, as the server gave it) names:
// Range and If-Range follow the fixed headers.
std::string BuildResumeRequest(const HttpAddress& address, std::uint64_t from,
                               std::string_view validator);

// The GET request of BuildGetRequest asking for the ranges of a Range header's value ("bytes=-N",
// "bytes=0-9,20-29"), with If-Range naming validator unless it is empty.
std::string BuildRangeRequest(const HttpAddress& address, std::string_view ranges,
                              std::string_view validator);

// address as a URL: the scheme, the host, the port unless it is the scheme's own, the target
// ("http://host[:port]/path").
std::string UrlOf(const HttpAddress& address);

// request (of BuildGetRequest, BuildResumeRequest or BuildRangeRequest for address) as it goes to a
// proxy: the request line names the whole address ("GET http://host[:port]/path HTTP/1.1"), and
// proxyHeaders (whole header lines) follow the request's own headers.
std::string InAbsoluteForm(std::string_view request, const HttpAddress& address,
                           std::string_view proxyHeaders = {});

// The request that asks a proxy for a tunnel to the server of address: "CONNECT host:port
// HTTP/1.1", a Host header with the same, proxyHeaders (whole header lines), the empty line.
std::string BuildConnectRequest(const HttpAddress& address, std::string_view proxyHeaders = {});
