/*
 * Makes a loopback port that leaves new connections hanging. The constructor listens with a
 * backlog of 0 and opens client connections that nobody accepts, until one of them stays pending,
 * which it takes as the sign that the queue is full. The listener and these clients live in
 * Sockets as long as the object does, because closing them would make room in the queue again.
 */
#include "tests/support/unanswering_port.h"

#include "platform/win32/winsock.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

using platform::win32::UniqueSocket;

struct UnansweringLoopbackPort::Sockets {
    UniqueSocket listener;
    std::vector<UniqueSocket> queued; // the connections that fill the listener's queue
};

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " failed with " + std::to_string(WSAGetLastError()));
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Starts a connection; true when it is made within a short wait.
bool ConnectsPromptly(SOCKET socket, std::uint16_t port) {
    // In non-blocking mode connect returns at once with the attempt still under way, so that
    // select can limit the wait.
    u_long nonBlocking = 1;
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    const sockaddr_in address = Loopback(port);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return true;
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    // 0 seconds and 200,000 microseconds, that is 200 ms.
    timeval timeout{0, 200 * 1000};
    return select(0, nullptr, &writable, nullptr, &timeout) > 0;
}

} // namespace

UnansweringLoopbackPort::UnansweringLoopbackPort() : sockets_(std::make_unique<Sockets>()) {
    platform::win32::EnsureWinsockStarted();
    sockets_->listener = UniqueSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    // Port 0 lets the system choose a free port; getsockname below tells which one it took.
    const sockaddr_in address = Loopback(0);
    if (bind(sockets_->listener.Get(), reinterpret_cast<const sockaddr*>(&address),
             sizeof(address)) != 0 ||
        listen(sockets_->listener.Get(), 0) != 0) {
        Fail("bind or listen");
    }
    sockaddr_in bound{};
    int length = sizeof(bound);
    getsockname(sockets_->listener.Get(), reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
    for (int attempt = 0; attempt < 64; ++attempt) {
        UniqueSocket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        const bool connected = ConnectsPromptly(client.Get(), port_);
        // The client is kept before the result is looked at, so the pending one stays open too.
        sockets_->queued.push_back(std::move(client));
        if (!connected) {
            return;
        }
    }
    throw std::runtime_error("the listener's queue does not fill up");
}

UnansweringLoopbackPort::~UnansweringLoopbackPort() = default;

} // namespace test_support
