#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/tcp_connection.h"

#include <memory>
#include <string>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace platform::win32 {

// Throws TcpError: "<what>: <the system's description of code>".
[[noreturn]] void ThrowTcpError(const std::string& what, int code);

// ConnectTcp once the host's name is resolved: tries the addresses of the list in its order, each
// with a connect limit of its own, all within the total limit. peer names the host in messages.
std::unique_ptr<TcpConnection> ConnectToFirst(const addrinfo* addresses, const std::string& peer,
                                              const TcpTimeLimits& limits, const StopSignal& stop);

} // namespace platform::win32
