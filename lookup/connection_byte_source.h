#pragma once

#include "lookup/byte_source.h"
#include "platform/tcp_connection.h"

// The bytes that a connection receives, one response after the other while it stays open.
class ConnectionByteSource : public ByteSource {
public:
    explicit ConnectionByteSource(platform::TcpConnection& connection) : connection_(connection) {}

    std::size_t Read(char* buffer, std::size_t capacity) override {
        return connection_.Receive(buffer, capacity);
    }

private:
    platform::TcpConnection& connection_;
};
