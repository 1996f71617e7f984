// Feeds arbitrary text to the reading of the system's proxy lists: the first line as a proxy list,
// the rest as a bypass list. Besides the sanitizers' findings, a proxy found has a host and a port,
// and a bypass list that ends in "*" sends every server directly.

#include "lookup/proxy_list.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto feed = input.find('\n');
    const std::string_view list = input.substr(0, feed);
    const std::string_view bypass =
        feed == std::string_view::npos ? std::string_view() : input.substr(feed + 1);

    for (const bool secure : {false, true}) {
        const auto proxy = ProxyForScheme(list, secure);
        if (proxy && (proxy->host.empty() || proxy->port == 0)) {
            std::abort();
        }
    }
    static const std::array<HttpAddress, 4> kAddresses = {
        ParseHttpAddress("http://nightly.example/devs/rev"),
        ParseHttpAddress("https://10.0.3.4:8443/"), ParseHttpAddress("http://intranet/"),
        ParseHttpAddress("http://[2001:db8::1]/")};
    const ProxyBypass asGiven(bypass);
    const ProxyBypass withEverything(std::string(bypass) + ";*");
    for (const HttpAddress& address : kAddresses) {
        static_cast<void>(asGiven.Bypasses(address));
        if (!withEverything.Bypasses(address)) {
            std::abort();
        }
    }
    return 0;
}
