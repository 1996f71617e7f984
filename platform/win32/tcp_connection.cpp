#include "platform/tcp_connection.h"

#include "platform/receive_floor.h"
#include "platform/text_rules.h"
#include "platform/win32/last_error.h"
#include "platform/win32/name_lookup.h"
#include "platform/win32/tcp_connect.h"
#include "platform/win32/winsock.h"

#include <algorithm>
#include <climits>

#include <ws2tcpip.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using win32::UniqueSocket;

using win32::ThrowTcpError;

// Every connection is non-blocking: a blocking call could not be ended from another thread, nor
// be given up for a moment to judge the floor, so each wait happens in AwaitReady instead.
void SetNonBlocking(SOCKET socket) {
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        ThrowTcpError("Cannot configure a socket", WSAGetLastError());
    }
}

timeval ToTimeval(Clock::duration duration) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    return timeval{static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
}

// Waits for socket to become ready in the sets asked for, until deadline, looking at stop every
// kStopPollInterval. The number of ready sockets, 0 when the deadline passed first, or
// SOCKET_ERROR.
int AwaitReady(SOCKET socket, fd_set* readable, fd_set* writable, fd_set* failed,
               Clock::time_point deadline, const StopSignal& stop) {
    for (;;) {
        if (stop.Requested()) {
            throw TcpStopped("The transfer was stopped");
        }
        const Clock::duration wait = std::min<Clock::duration>(
            std::max(deadline - Clock::now(), Clock::duration::zero()), kStopPollInterval);
        for (fd_set* set : {readable, writable, failed}) {
            if (set != nullptr) {
                FD_ZERO(set);
                FD_SET(socket, set);
            }
        }
        timeval timeout = ToTimeval(wait);
        const int ready = select(0, readable, writable, failed, &timeout);
        if (ready != 0 || Clock::now() >= deadline) {
            return ready;
        }
    }
}

// Waits until a non-blocking connect has finished; 0 on success, else the socket error code,
// or WSAETIMEDOUT when the deadline passes first.
int AwaitConnect(SOCKET socket, Clock::time_point deadline, const StopSignal& stop) {
    fd_set writable;
    fd_set failed;
    const int ready = AwaitReady(socket, nullptr, &writable, &failed, deadline, stop);
    if (ready == SOCKET_ERROR) {
        return WSAGetLastError();
    }
    if (ready == 0) {
        return WSAETIMEDOUT;
    }
    if (FD_ISSET(socket, &failed)) {
        int code = 0;
        int length = sizeof(code);
        getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &length);
        return code != 0 ? code : WSAECONNREFUSED;
    }
    return 0;
}

// Before connecting, so that the peer learns of the room: a package then streams in while the
// program writes the piece before, instead of waiting for the program to take each piece. Only a
// wish; a system that grants less still transfers.
void AskForALargeReceiveBuffer(SOCKET socket) {
    constexpr int kReceiveBufferSize = 4 * 1024 * 1024;
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&kReceiveBufferSize),
               sizeof kReceiveBufferSize);
}

// Connects to one address; 0 and an open socket, or the error code and no socket.
int TryConnect(const addrinfo& address, Clock::time_point deadline, const StopSignal& stop,
               UniqueSocket& connected) {
    UniqueSocket socket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (!socket.Valid()) {
        return WSAGetLastError();
    }
    SetNonBlocking(socket.Get());
    AskForALargeReceiveBuffer(socket.Get());
    int code = 0;
    if (connect(socket.Get(), address.ai_addr, static_cast<int>(address.ai_addrlen)) ==
        SOCKET_ERROR) {
        code = WSAGetLastError();
        if (code == WSAEWOULDBLOCK) {
            code = AwaitConnect(socket.Get(), deadline, stop);
        }
    }
    if (code == 0) {
        connected = std::move(socket);
    }
    return code;
}

// When the total limit ends; a time that never comes when there is none.
Clock::time_point TotalDeadline(Clock::time_point start, const TcpTimeLimits& limits) {
    return limits.total > std::chrono::milliseconds::zero() ? start + limits.total
                                                            : Clock::time_point::max();
}

class Win32TcpConnection : public TcpConnection {
public:
    Win32TcpConnection(UniqueSocket socket, std::string peer, const TcpTimeLimits& limits,
                       Clock::time_point start, Clock::time_point deadline, const StopSignal& stop)
        : socket_(std::move(socket)), peer_(std::move(peer)), limits_(limits), deadline_(deadline),
          stop_(stop), floor_(limits.floor, start) {}

    void SendAll(std::string_view bytes) override {
        const std::string failed = "Cannot send to " + peer_;
        while (!bytes.empty()) {
            RequireTheDeadline();
            const int count = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
            const int sent = send(socket_.Get(), bytes.data(), count, 0);
            if (sent != SOCKET_ERROR) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            } else {
                AwaitInsteadOfBlocking(Direction::Sending, Clock::now(), failed);
            }
        }
    }

    std::size_t Receive(char* buffer, std::size_t capacity) override {
        // Bytes that keep coming never make a receive wait: the stop is looked at here as well.
        if (stop_.Requested()) {
            throw TcpStopped("The transfer was stopped");
        }
        const std::string broken = "Connection to " + peer_ + " broken";
        const Clock::time_point waitStart = Clock::now();
        for (;;) {
            RequireFloor();
            RequireTheDeadline();
            const int count = static_cast<int>(std::min<std::size_t>(capacity, INT_MAX));
            const int received = recv(socket_.Get(), buffer, count, 0);
            if (received != SOCKET_ERROR) {
                floor_.Count(static_cast<std::uint64_t>(received));
                return static_cast<std::size_t>(received);
            }
            AwaitInsteadOfBlocking(Direction::Receiving, waitStart, broken);
        }
    }

private:
    enum class Direction { Sending, Receiving };

    // After a call that would have blocked, the wait for the socket to be ready, in slices short
    // enough to notice a stop soon, and at most until the floor's window ends (a wait that ends
    // there is judged by the floor, and goes on if the floor holds). The wait for the next bytes
    // runs from waitStart. A call that failed for another reason throws its failure.
    void AwaitInsteadOfBlocking(Direction direction, Clock::time_point waitStart,
                                const std::string& what) {
        if (const int code = WSAGetLastError(); code != WSAEWOULDBLOCK) {
            ThrowFailure(what, code);
        }
        fd_set ready;
        fd_set* readable = direction == Direction::Receiving ? &ready : nullptr;
        fd_set* writable = direction == Direction::Sending ? &ready : nullptr;
        const Clock::time_point idleDeadline = std::min(waitStart + limits_.inactivity, deadline_);
        const Clock::time_point floorEnd =
            direction == Direction::Receiving ? floor_.WindowEnd() : Clock::time_point::max();
        const int count = AwaitReady(socket_.Get(), readable, writable, nullptr,
                                     std::min(idleDeadline, floorEnd), stop_);
        if (count == SOCKET_ERROR) {
            ThrowFailure(what, WSAGetLastError());
        }
        if (count == 0 && Clock::now() < floorEnd) {
            ThrowFailure(what, WSAETIMEDOUT);
        }
    }

    void RequireFloor() {
        if (floor_.FellShort(Clock::now())) {
            throw TcpTimeout("The transfer from " + peer_ + " stalled: less than " +
                             floor_.Describe());
        }
    }

    // A peer that sends a byte now and then never lets the wait for the next one run out; the
    // total limit ends it all the same.
    void RequireTheDeadline() const {
        if (Clock::now() >= deadline_) {
            ThrowTotalTimeout();
        }
    }

    [[noreturn]] void ThrowTotalTimeout() const {
        throw TcpTimeout("No complete answer from " + peer_ + " within " +
                         text::FromDuration(limits_.total));
    }

    [[noreturn]] void ThrowFailure(const std::string& what, int code) const {
        if (code == WSAETIMEDOUT) {
            if (Clock::now() >= deadline_) {
                ThrowTotalTimeout();
            }
            throw TcpTimeout("Timed out waiting for " + peer_);
        }
        ThrowTcpError(what, code);
    }

    UniqueSocket socket_;
    std::string peer_;
    TcpTimeLimits limits_;
    Clock::time_point deadline_;
    const StopSignal& stop_;
    ReceiveFloorWatch floor_;
};

} // namespace

void win32::ThrowTcpError(const std::string& what, int code) {
    throw TcpError(what + ": " + DescribeError(static_cast<std::uint32_t>(code)),
                   static_cast<std::uint32_t>(code));
}

std::unique_ptr<TcpConnection> ConnectTcp(const std::string& host, std::uint16_t port,
                                          const TcpTimeLimits& limits, const StopSignal& stop) {
    win32::EnsureWinsockStarted();
    const win32::ResolvedAddresses addresses = win32::LookUpHost(host, port, limits.connect, stop);
    return win32::ConnectToFirst(addresses.First(), host + ":" + std::to_string(port), limits,
                                 stop);
}

std::unique_ptr<TcpConnection> win32::ConnectToFirst(const addrinfo* addresses,
                                                     const std::string& peer,
                                                     const TcpTimeLimits& limits,
                                                     const StopSignal& stop) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = TotalDeadline(start, limits);
    int code = WSAHOST_NOT_FOUND;
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            code = WSAETIMEDOUT;
            break;
        }
        UniqueSocket socket;
        code = TryConnect(*address, std::min(now + limits.connect, deadline), stop, socket);
        if (code == 0) {
            return std::make_unique<Win32TcpConnection>(std::move(socket), peer, limits, start,
                                                        deadline, stop);
        }
    }
    if (code == WSAETIMEDOUT) {
        throw TcpTimeout("Connecting to " + peer + " timed out");
    }
    ThrowTcpError("Cannot connect to " + peer, code);
}

} // namespace platform
