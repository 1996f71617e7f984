#pragma once

#include <cstdint>
#include <memory>

namespace test_support {

// A port on 127.0.0.1 whose listener never accepts and whose queue is full: a connection to it is
// neither made nor refused, it waits until the client gives up.
class UnansweringLoopbackPort {
public:
    UnansweringLoopbackPort();
    UnansweringLoopbackPort(const UnansweringLoopbackPort&) = delete;
    UnansweringLoopbackPort& operator=(const UnansweringLoopbackPort&) = delete;
    UnansweringLoopbackPort(UnansweringLoopbackPort&&) = delete;
    UnansweringLoopbackPort& operator=(UnansweringLoopbackPort&&) = delete;
    ~UnansweringLoopbackPort();

    [[nodiscard]] std::uint16_t Port() const noexcept { return port_; }

private:
    struct Sockets;

    std::unique_ptr<Sockets> sockets_;
    std::uint16_t port_ = 0;
};

} // namespace test_support
