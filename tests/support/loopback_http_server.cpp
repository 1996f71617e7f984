#include "tests/support/loopback_http_server.h"

#include "platform/win32/winsock.h"

#include <array>
#include <stdexcept>

#include <ws2tcpip.h>

namespace test_support {

using platform::win32::UniqueSocket;

struct LoopbackHttpServer::Listener {
    UniqueSocket socket;
};

struct LoopbackHttpServer::Client {
    UniqueSocket socket;
};

namespace {

constexpr std::size_t kLargestRequest = std::size_t{1024} * 1024;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Call it directly after the failed call, before another Winsock call can replace the error code.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " failed with " + std::to_string(WSAGetLastError()));
}

// Port 0 takes a free port; a fixed port is taken over even while connections of an earlier
// server on it are still closing.
UniqueSocket BindLoopback(std::uint16_t port) {
    platform::win32::EnsureWinsockStarted();
    UniqueSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!socket.Valid()) {
        Fail("socket");
    }
    if (port != 0) {
        const BOOL reuse = TRUE;
        setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                   sizeof(reuse));
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        Fail("bind");
    }
    return socket;
}

// Needed after a bind to port 0, when only the system knows which port it chose.
std::uint16_t LocalPort(SOCKET socket) {
    sockaddr_in address{};
    int length = sizeof(address);
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("getsockname");
    }
    return ntohs(address.sin_port);
}

// Whether the socket has something to read (or a peer to accept) within one poll interval.
bool Readable(SOCKET socket) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval timeout{0, static_cast<long>(kPollInterval.count() * 1000)};
    // Windows ignores the first argument. A connection closed by the peer counts as readable too,
    // and recv then returns 0; a failed select gives -1 and so reads as nothing to read.
    return select(0, &readable, nullptr, nullptr, &timeout) > 0;
}

// For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". Without two spaces the target
// is empty.
std::string TargetOf(const std::string& request) {
    const auto start = request.find(' ');
    const auto end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return request.substr(start + 1, end - start - 1);
}

} // namespace

Reply Reply::Raw(std::string bytes) {
    return Reply{{{std::chrono::milliseconds(0), std::move(bytes)}}, false, false};
}

Reply Reply::Document(std::string_view body) {
    std::string bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n";
    bytes += body;
    Reply reply = Raw(std::move(bytes));
    // The Content-Length tells the client where the body ends, so it need not wait for a close.
    reply.holdOpen = true;
    return reply;
}

// Without steps the request is taken and recorded, but nothing is sent back.
Reply Reply::Silent() {
    return Reply{{}, true, false};
}

LoopbackHttpServer::LoopbackHttpServer() : LoopbackHttpServer(0) {
}

LoopbackHttpServer::LoopbackHttpServer(std::uint16_t port)
    : listener_(std::make_unique<Listener>()) {
    listener_->socket = BindLoopback(port);
    if (listen(listener_->socket.Get(), SOMAXCONN) != 0) {
        Fail("listen");
    }
    port_ = LocalPort(listener_->socket.Get());
    // Started last: the thread uses the listening socket, and a throw in the steps above leaves no
    // thread running.
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // Setting the flag under the mutex keeps PauseUnlessStopping from missing the notification
        // between its check and its wait. The join must come before the members that the thread
        // uses are destroyed.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopRequested_.notify_all();
    thread_.join();
}

std::string LoopbackHttpServer::BaseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackHttpServer::Url(std::string_view target) const {
    return BaseAddress() + std::string(target);
}

void LoopbackHttpServer::Serve(const std::string& target, const Reply& reply) {
    Serve(target, [reply](const std::string&) { return reply; });
}

void LoopbackHttpServer::Serve(const std::string& target, Handler handler) {
    const std::lock_guard lock(mutex_);
    // A later call for the same target replaces the handler.
    handlers_[target] = std::move(handler);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackHttpServer::Connections() const {
    const std::lock_guard lock(mutex_);
    return connections_;
}

std::size_t LoopbackHttpServer::RequestsSentAhead() const {
    const std::lock_guard lock(mutex_);
    return requestsSentAhead_;
}

bool LoopbackHttpServer::Stopping() const {
    const std::lock_guard lock(mutex_);
    return stopping_;
}

bool LoopbackHttpServer::PauseUnlessStopping(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    // True after the full pause, false as soon as a stop is requested. A pause of zero still
    // checks the flag.
    return !stopRequested_.wait_for(lock, pause, [this] { return stopping_; });
}

void LoopbackHttpServer::Run() {
    while (!Stopping()) {
        if (!Readable(listener_->socket.Get())) {
            continue;
        }
        Client client{UniqueSocket(accept(listener_->socket.Get(), nullptr, nullptr))};
        if (client.socket.Valid()) {
            {
                const std::lock_guard lock(mutex_);
                ++connections_;
            }
            // The next client waits in the listen queue until this one is done.
            ServeConnection(client);
        }
    }
}

Reply LoopbackHttpServer::ReplyFor(const std::string& request) const {
    Handler handler;
    {
        const std::lock_guard lock(mutex_);
        const auto found = handlers_.find(TargetOf(request));
        if (found == handlers_.end()) {
            return Reply::Raw("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
        // The copy lets the handler run without the lock, so it may call methods that take the
        // mutex, and Serve may replace the entry meanwhile.
        handler = found->second;
    }
    return handler(request);
}

void LoopbackHttpServer::KeepConnectionsFor(std::size_t answers) {
    const std::lock_guard lock(mutex_);
    answersPerConnection_ = answers;
}

// Bytes after a request's head stay in received for the next call, so the caller must pass the
// same string for the whole connection. Nothing is returned on a stop, a close by the client or a
// receive error.
std::optional<std::string> LoopbackHttpServer::NextRequest(Client& client, std::string& received) {
    const SOCKET socket = client.socket.Get();
    for (;;) {
        const std::size_t headEnd = received.find("\r\n\r\n");
        if (headEnd != std::string::npos || received.size() >= kLargestRequest) {
            // The 4 takes in the blank line that ends the head. If none has come when the size
            // limit is reached, everything received so far passes as the request.
            const std::size_t end = headEnd == std::string::npos ? received.size() : headEnd + 4;
            std::string request = received.substr(0, end);
            received.erase(0, end);
            return request;
        }
        if (Stopping()) {
            return std::nullopt;
        }
        if (!Readable(socket)) {
            continue;
        }
        std::array<char, 4096> buffer{};
        const int count = recv(socket, buffer.data(), static_cast<int>(buffer.size()), 0);
        if (count <= 0) {
            return std::nullopt;
        }
        received.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

void LoopbackHttpServer::ServeConnection(Client& client) {
    const SOCKET socket = client.socket.Get();
    std::size_t answers = 0;
    {
        const std::lock_guard lock(mutex_);
        // Read once, so a later KeepConnectionsFor counts only for connections served after it.
        answers = answersPerConnection_;
    }
    std::string received;
    Reply reply;
    for (std::size_t answered = 0; answered < answers; ++answered) {
        // Must be checked before NextRequest reads more: a whole head that is already here arrived
        // together with an earlier request. For the first request received is empty, so it never
        // counts.
        const bool sentAhead = received.find("\r\n\r\n") != std::string::npos;
        const std::optional<std::string> request = NextRequest(client, received);
        if (!request) {
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            // Recorded before the reply is made, so a test that has its answer also finds the
            // request in Requests().
            requests_.push_back(*request);
            requestsSentAhead_ += sentAhead ? 1 : 0;
        }
        reply = ReplyFor(*request);
        for (const Reply::Step& step : reply.steps) {
            if (!PauseUnlessStopping(step.pause)) {
                return;
            }
            if (send(socket, step.bytes.data(), static_cast<int>(step.bytes.size()), 0) ==
                SOCKET_ERROR) {
                return;
            }
        }
        if (reply.closes || reply.reset || !reply.repeatedForEver.empty()) {
            break;
        }
    }
    // From here on reply is the last one given. This loop ends on a stop or when sending fails, as
    // it does once the client has gone.
    while (!reply.repeatedForEver.empty() && !Stopping()) {
        if (send(socket, reply.repeatedForEver.data(),
                 static_cast<int>(reply.repeatedForEver.size()), 0) == SOCKET_ERROR) {
            return;
        }
    }
    if (reply.reset) {
        // Lingering switched on with a time of zero makes the close send a reset instead of an
        // orderly end.
        const linger abort{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                   sizeof(abort));
        return;
    }
    // Whatever the client still sends is read and dropped, so that its close is noticed.
    while (reply.holdOpen && !reply.closes && !Stopping()) {
        std::array<char, 4096> buffer{};
        if (Readable(socket) &&
            recv(socket, buffer.data(), static_cast<int>(buffer.size()), 0) <= 0) {
            return;
        }
    }
}

// The system picks a free port, and the socket is bound but never listens, so a connect to the
// port is refused.
std::uint16_t ClosedLoopbackPort() {
    const UniqueSocket socket = BindLoopback(0);
    return LocalPort(socket.Get());
}

} // namespace test_support
