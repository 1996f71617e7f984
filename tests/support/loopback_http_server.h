#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

// What the server sends for one request, step by step, as raw bytes: tests script every byte,
// broken responses included.
struct Reply {
    struct Step {
        std::chrono::milliseconds pause{0}; // waited before the bytes go out
        std::string bytes;
    };

    std::vector<Step> steps;
    // After the last step the server keeps the connection open until the client closes it (as a
    // keep-alive server does), instead of closing it itself.
    bool holdOpen = false;
    // After the last step the server resets the connection instead of closing it in order.
    bool reset = false;
    // When not empty, after the last step the server sends these bytes again and again, until the
    // client closes the connection: a body without end.
    std::string repeatedForEver{};

    // The bytes, then the server closes the connection.
    static Reply Raw(std::string bytes);
    // "200 OK" with a Content-Length, the connection kept open.
    static Reply Document(std::string_view body);
    // A peer that accepts the request and never answers.
    static Reply Silent();
};

// Answers a request (its raw bytes) with a reply.
using Handler = std::function<Reply(const std::string& request)>;

// An HTTP server on 127.0.0.1 with a port of its own, answering on a thread of its own until it
// is destroyed. Connections are served one after the other, one request each; a target without
// a reply gets "404 Not Found".
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    // On a fixed port, such as one of the server addresses compiled into the program.
    explicit LoopbackHttpServer(std::uint16_t port);
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer(LoopbackHttpServer&&) = delete;
    LoopbackHttpServer& operator=(LoopbackHttpServer&&) = delete;
    ~LoopbackHttpServer();

    [[nodiscard]] std::uint16_t Port() const noexcept { return port_; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    [[nodiscard]] std::string BaseAddress() const;
    // BaseAddress() + target.
    [[nodiscard]] std::string Url(std::string_view target) const;

    // Replies for requests whose target (as in the request line) is target.
    void Serve(const std::string& target, const Reply& reply);
    void Serve(const std::string& target, Handler handler);

    // The raw bytes of every request received so far (all that had come by its empty line),
    // oldest first.
    [[nodiscard]] std::vector<std::string> Requests() const;

private:
    struct Listener;

    void Run();
    struct Client;

    void ServeConnection(Client& client);
    Reply ReplyFor(const std::string& request) const;
    // Waits for the time given or until the server stops; false when it stops.
    bool PauseUnlessStopping(std::chrono::milliseconds pause);
    [[nodiscard]] bool Stopping() const;

    std::unique_ptr<Listener> listener_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopRequested_;
    bool stopping_ = false;
    std::map<std::string, Handler> handlers_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 on which nothing listens: connecting to it is refused.
std::uint16_t ClosedLoopbackPort();

} // namespace test_support
