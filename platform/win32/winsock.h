#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <cstdint>
#include <utility>

#include <winsock2.h>

namespace platform::win32 {

// Starts Windows Sockets for the process on first use and keeps it until the process ends.
void EnsureWinsockStarted();

// Owns a socket; closes it when it goes.
class UniqueSocket {
public:
    UniqueSocket() = default;
    explicit UniqueSocket(SOCKET socket) noexcept : socket_(socket) {}
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    UniqueSocket(UniqueSocket&& other) noexcept
        : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.socket_, INVALID_SOCKET));
        }
        return *this;
    }
    ~UniqueSocket() { Reset(); }

    [[nodiscard]] SOCKET Get() const noexcept { return socket_; }
    [[nodiscard]] bool Valid() const noexcept { return socket_ != INVALID_SOCKET; }

    void Reset(SOCKET socket = INVALID_SOCKET) noexcept {
        const SOCKET old = std::exchange(socket_, socket);
        if (old != INVALID_SOCKET) {
            closesocket(old);
        }
    }

private:
    SOCKET socket_ = INVALID_SOCKET;
};

} // namespace platform::win32
