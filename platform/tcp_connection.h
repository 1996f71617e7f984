#pragma once

#include "platform/stop_signal.h"
#include "platform/system_error.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Name resolution, connecting, sending or receiving failed; the message names the peer and ends
// with the system's description.
class TcpError : public SystemError {
public:
    using SystemError::SystemError;
};

// Connecting, waiting for the peer's next bytes, or the whole connection took longer than allowed.
class TcpTimeout : public Exception {
public:
    using Exception::Exception;
};

// Connecting or waiting for the peer was given up because the program asked it to stop.
class TcpStopped : public Exception {
public:
    using Exception::Exception;
};

// The least a transfer must bring in each window of time: bytes within window. A peer that keeps
// the waits for the next bytes short but sends next to nothing is stalled all the same.
struct ReceiveFloor {
    std::uint64_t bytes = 0;
    std::chrono::milliseconds window{0}; // zero sets no floor
};

struct TcpTimeLimits {
    // To resolve the host's name, and to connect to one address of the host; the next address, if
    // any, gets as long again, so that one dead address does not use up the time of the others.
    std::chrono::milliseconds connect;
    std::chrono::milliseconds inactivity; // for each send, and for each wait for incoming bytes
    // For everything from the start of connecting until the last byte; zero sets no such limit.
    std::chrono::milliseconds total{0};
    // For the bytes received, from the start of connecting; a connection below it ends with
    // TcpTimeout.
    ReceiveFloor floor{};
};

// One open TCP connection, closed when the object goes.
class TcpConnection {
public:
    TcpConnection() = default;
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;
    TcpConnection(TcpConnection&&) = delete;
    TcpConnection& operator=(TcpConnection&&) = delete;
    virtual ~TcpConnection() = default;

    // Sends every byte or throws.
    virtual void SendAll(std::string_view bytes) = 0;

    // Waits for incoming bytes; returns how many were read, 0 when the peer has closed.
    virtual std::size_t Receive(char* buffer, std::size_t capacity) = 0;
};

// Resolves host and connects to the first of its addresses that accepts, trying them in the order
// the system gives. When none accepts, the failure of the last one tried is thrown. Resolving,
// connecting and every later wait end with TcpStopped soon after stop is requested, also while the
// system's resolver still waits for an answer; stop must outlive the connection.
std::unique_ptr<TcpConnection> ConnectTcp(const std::string& host, std::uint16_t port,
                                          const TcpTimeLimits& limits, const StopSignal& stop);

} // namespace platform
