#pragma once

#include "lookup/http_address.h"
#include "lookup/server_addresses.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// The port of a server address compiled into the program (server_addresses::k...Server). The
// Windows test build compiles loopback addresses, so a loopback server on this port answers the
// requests of the program started as a process of its own; test programs that do this hold the
// CTest lock "loopback_servers". Tests in-process hand the updater servers of their own instead
// (LoopbackServerAddresses).
inline std::uint16_t CompiledInPort(std::string_view serverBase) {
    return ParseHttpAddress(std::string(serverBase)).port;
}

} // namespace test_support
