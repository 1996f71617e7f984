#include "lookup/http_address.h"

#include "lookup/network_error.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::uint16_t kDefaultPort = 80;

[[noreturn]] void RejectAddress(const std::string& url, std::string_view reason) {
    throw UnsupportedAddressError("Unsupported address \"" + url + "\": " + std::string(reason));
}

// Bytes that would end the request line early or split it into more fields.
bool CanTravelInRequestLine(std::string_view url) {
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code <= 32 || code == 127;
    });
}

std::uint16_t ParsePort(const std::string& url, std::string_view digits) {
    if (digits.empty()) {
        return kDefaultPort;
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
                       ? kDefaultPort
                       : ParsePort(url, authority.substr(hostEnd + 1));
}

} // namespace

HttpAddress ParseHttpAddress(const std::string& url) {
    if (!text::StartsWithIgnoringCase(url, kScheme)) {
        RejectAddress(url, "only http is supported");
    }
    if (!CanTravelInRequestLine(url)) {
        RejectAddress(url, "spaces or control characters");
    }
    std::string_view rest = std::string_view(url).substr(kScheme.size());
    rest = rest.substr(0, rest.find('#'));
    const auto targetStart = rest.find_first_of("/?");

    HttpAddress address;
    SplitAuthority(url, rest.substr(0, targetStart), address);
    address.target = targetStart == std::string_view::npos ? std::string()
                                                           : std::string(rest.substr(targetStart));
    if (address.target.empty() || address.target.front() != '/') {
        address.target.insert(address.target.begin(), '/');
    }
    return address;
}

std::string ConnectableHost(const HttpAddress& address) {
    const std::string& host = address.host;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

std::string BuildGetRequest(const HttpAddress& address) {
    std::string request = "GET ";
    request += address.target;
    request += " HTTP/1.1\r\nHost: ";
    request += address.host;
    if (address.port != kDefaultPort) {
        request += ':';
        request += std::to_string(address.port);
    }
    request += "\r\n"
               "Accept: text/html, */*\r\n"
               "Accept-Encoding: identity\r\n"
               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
               "\r\n";
    return request;
}
