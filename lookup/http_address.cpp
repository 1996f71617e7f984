#include "lookup/http_address.h"

#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct Scheme {
    std::string_view prefix;
    bool secure;
};

constexpr std::array<Scheme, 2> kSchemes = {{{"http://", false}, {"https://", true}}};

[[noreturn]] void RejectAddress(const std::string& url, std::string_view reason) {
    throw UnsupportedAddressError("Unsupported address \"" + url + "\": " + std::string(reason));
}

// The result points into kSchemes, which lives as long as the program; null means that no prefix
// matched.
const Scheme* SchemeOf(std::string_view url) {
    for (const Scheme& scheme : kSchemes) {
        if (text::StartsWithIgnoringCase(url, scheme.prefix)) {
            return &scheme;
        }
    }
    return nullptr;
}

std::uint16_t DefaultPort(const HttpAddress& address) {
    return address.secure ? 443 : 80;
}

// Bytes that would end the request line early or split it into more fields.
bool CanTravelInRequestLine(std::string_view url) {
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a byte above 127 would be negative and count as a control
        // character; the cast lets such bytes, as in UTF-8 text, pass.
        const auto code = static_cast<unsigned char>(c);
        return code <= 32 || code == 127;
    });
}

std::uint16_t ParsePort(const std::string& url, std::string_view digits,
                        std::uint16_t defaultPort) {
    if (digits.empty()) {
        return defaultPort;
    }
    const std::optional<std::uint16_t> port = text::ParseDigits<std::uint16_t>(digits);
    if (!port || *port == 0) {
        RejectAddress(url, "invalid port");
    }
    return *port;
}

// Splits "host[:port]" where host may be a bracketed IPv6 literal.
void SplitAuthority(const std::string& url, std::string_view authority, HttpAddress& address) {
    std::string_view::size_type hostEnd = authority.rfind(':');
    if (!authority.empty() && authority.front() == '[') {
        const auto closing = authority.find(']');
        if (closing == std::string_view::npos) {
            RejectAddress(url, "unclosed IPv6 literal");
        }
        // The last colon may lie inside the literal, so the port is looked for after the bracket:
        // "[::1]:8080" closes at 4 and gives hostEnd 5, while a bare "[::1]" gives npos, no port.
        hostEnd = closing + 1 < authority.size() ? closing + 1 : std::string_view::npos;
        if (hostEnd != std::string_view::npos && authority[hostEnd] != ':') {
            RejectAddress(url, "invalid port");
        }
    }
    address.host = std::string(authority.substr(0, hostEnd));
    if (address.host.find('@') != std::string::npos) {
        RejectAddress(url, "user names and passwords are not supported");
    }
    if (address.host.empty() || address.host == "[]") {
        RejectAddress(url, "no host");
    }
    address.port = hostEnd == std::string_view::npos
                       ? DefaultPort(address)
                       : ParsePort(url, authority.substr(hostEnd + 1), DefaultPort(address));
}

// Request line and the four fixed headers, without the empty line that ends the request.
std::string RequestHead(const HttpAddress& address) {
    std::string request = "GET ";
    request += address.target;
    request += " HTTP/1.1\r\nHost: ";
    request += address.host;
    if (address.port != DefaultPort(address)) {
        request += ':';
        request += std::to_string(address.port);
    }
    // The last header brings its own line break, so a caller can append further headers or the
    // empty line directly. The identity encoding matters because the body is stored as it arrives,
    // without decoding.
    request += "\r\n"
               "Accept: text/html, */*\r\n"
               "Accept-Encoding: identity\r\n"
               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    return request;
}

} // namespace

HttpAddress ParseHttpAddress(const std::string& url) {
    const Scheme* scheme = SchemeOf(url);
    if (scheme == nullptr) {
        RejectAddress(url, "only http and https are supported");
    }
    if (!CanTravelInRequestLine(url)) {
        RejectAddress(url, "spaces or control characters");
    }
    std::string_view rest = std::string_view(url).substr(scheme->prefix.size());
    rest = rest.substr(0, rest.find('#'));
    const auto targetStart = rest.find_first_of("/?");

    HttpAddress address;
    // Must be set before SplitAuthority, which reads it through DefaultPort.
    address.secure = scheme->secure;
    SplitAuthority(url, rest.substr(0, targetStart), address);
    address.target = targetStart == std::string_view::npos ? std::string()
                                                           : std::string(rest.substr(targetStart));
    if (address.target.empty() || address.target.front() != '/') {
        address.target.insert(address.target.begin(), '/');
    }
    return address;
}

std::string ConnectableHost(const HttpAddress& address) {
    return ConnectableHost(address.host);
}

std::string ConnectableHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return std::string(host);
}

std::string BuildGetRequest(const HttpAddress& address) {
    return RequestHead(address) + "\r\n";
}

std::string BuildResumeRequest(const HttpAddress& address, std::uint64_t from,
                               std::string_view validator) {
    return BuildRangeRequest(address, "bytes=" + std::to_string(from) + "-", validator);
}

std::string BuildRangeRequest(const HttpAddress& address, std::string_view ranges,
                              std::string_view validator) {
    std::string request = RequestHead(address) + "Range: " + std::string(ranges) + "\r\n";
    if (!validator.empty()) {
        request += "If-Range: " + std::string(validator) + "\r\n";
    }
    return request + "\r\n";
}

std::string UrlOf(const HttpAddress& address) {
    std::string url = address.secure ? "https://" : "http://";
    url += address.host;
    if (address.port != DefaultPort(address)) {
        url += ':';
        url += std::to_string(address.port);
    }
    return url + address.target;
}

std::string InAbsoluteForm(std::string_view request, const HttpAddress& address,
                           std::string_view proxyHeaders) {
    const auto targetStart = request.find(' ') + 1;
    const auto targetEnd = targetStart + address.target.size();
    const auto headEnd = request.find("\r\n\r\n") + 2;
    std::string absolute(request.substr(0, targetStart));
    absolute += UrlOf(address);
    absolute += request.substr(targetEnd, headEnd - targetEnd);
    absolute += proxyHeaders;
    absolute += request.substr(headEnd);
    return absolute;
}

std::string BuildConnectRequest(const HttpAddress& address, std::string_view proxyHeaders) {
    const std::string authority = address.host + ":" + std::to_string(address.port);
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n" +
           std::string(proxyHeaders) + "\r\n";
}
