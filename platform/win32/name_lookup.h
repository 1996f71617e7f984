#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/tcp_connection.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace platform::win32 {

// The addresses of a host as the system's resolver gave them; freed when the object goes.
class ResolvedAddresses {
public:
    explicit ResolvedAddresses(addrinfo* list) noexcept : list_(list) {}
    ResolvedAddresses(ResolvedAddresses&& other) noexcept
        : list_(std::exchange(other.list_, nullptr)) {}
    ResolvedAddresses& operator=(ResolvedAddresses&&) = delete;
    ResolvedAddresses(const ResolvedAddresses&) = delete;
    ResolvedAddresses& operator=(const ResolvedAddresses&) = delete;
    ~ResolvedAddresses() {
        if (list_ != nullptr) {
            freeaddrinfo(list_);
        }
    }

    [[nodiscard]] const addrinfo* First() const noexcept { return list_; }

private:
    addrinfo* list_;
};

// Resolves host for TCP connections to port. The system's resolver cannot be stopped and may wait
// long for a name server that does not answer, so it runs on a thread of its own while this waits
// for its answer: no longer than limit (then TcpTimeout), and until stop is requested (then
// TcpStopped, within kStopPollInterval). A lookup no longer awaited ends by
// itself later and frees what it holds. A name that cannot be resolved fails with TcpError.
ResolvedAddresses LookUpHost(const std::string& host, std::uint16_t port,
                             std::chrono::milliseconds limit, const StopSignal& stop);

} // namespace platform::win32
