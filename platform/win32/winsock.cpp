#include "platform/win32/winsock.h"

#include "platform/system_error.h"
#include "platform/win32/last_error.h"

namespace platform::win32 {

namespace {

// Started once per process; the system releases it with the process.
class WinsockSession {
public:
    WinsockSession() {
        WSADATA data{};
        const int code = WSAStartup(MAKEWORD(2, 2), &data);
        if (code != 0) {
            throw SystemError("Cannot start Windows Sockets: " + DescribeError(code),
                              static_cast<std::uint32_t>(code));
        }
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    ~WinsockSession() { WSACleanup(); }
};

} // namespace

void EnsureWinsockStarted() {
    static const WinsockSession session;
}

} // namespace platform::win32
