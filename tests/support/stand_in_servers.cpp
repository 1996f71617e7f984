/*
 * Turns the optional loopback ports of a test into http addresses, with a closed port for one that
 * is not given, and adds the default website unchanged.
 */
#include "tests/support/stand_in_servers.h"

#include "tests/support/loopback_http_server.h"

#include <string>

namespace test_support {

namespace {

std::string AddressOf(std::optional<std::uint16_t> port) {
    return "http://127.0.0.1:" + std::to_string(port ? *port : ClosedLoopbackPort());
}

} // namespace

ServerAddresses LoopbackServerAddresses(StandInServers standIns) {
    return {AddressOf(standIns.nightly), AddressOf(standIns.publicServer), AddressOf(standIns.self),
            std::string(server_addresses::kDefaultWebsite)};
}

} // namespace test_support
