#include "platform/win32/winsock.h"

#include "platform/tcp_connection.h"
#include "platform/win32/last_error.h"

namespace platform::win32 {

namespace {

// Started once per process. A failure is one of the connection's, so that callers see it as
// a failed exchange.
class WinsockSession {
public:
    WinsockSession() {
        WSADATA data{};
        const int code = WSAStartup(MAKEWORD(2, 2), &data);
        if (code != 0) {
            throw TcpError("Cannot start Windows Sockets: " + DescribeError(code),
                           static_cast<std::uint32_t>(code));
        }
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    WinsockSession(WinsockSession&&) = delete;
    WinsockSession& operator=(WinsockSession&&) = delete;
    ~WinsockSession() { WSACleanup(); }
};

} // namespace

void EnsureWinsockStarted() {
    static const WinsockSession session;
}

} // namespace platform::win32
