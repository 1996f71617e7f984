#pragma once

#include "lookup/server_addresses.h"

#include <cstdint>
#include <optional>

namespace test_support {

// The loopback ports of the servers that stand in for the program's servers in one test (a
// LoopbackHttpServer's, or one kept for a server that the test may start later); none given: that
// server refuses every connection.
struct StandInServers {
    std::optional<std::uint16_t> nightly = std::nullopt;
    std::optional<std::uint16_t> publicServer = std::nullopt;
    std::optional<std::uint16_t> self = std::nullopt;
};

// The addresses to hand the updater for the stand-ins, the missing ones on a ClosedLoopbackPort
// each: every test has servers of its own instead of the compiled-in ports, so tests run side by
// side. The default home page stays the compiled-in one.
[[nodiscard]] ServerAddresses LoopbackServerAddresses(StandInServers standIns = {});

} // namespace test_support
