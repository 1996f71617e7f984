#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // After the last step the server closes the connection, also one that would carry more
    // requests (KeepConnectionsFor): after an answer that says "Connection: close", or whose body
    // ends with the connection.
    bool closes = false;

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
// is destroyed. Connections are served one after the other, one request each unless told
// otherwise (KeepConnectionsFor); a target without a reply gets "404 Not Found".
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

    // From now on each connection carries up to answers requests, as a server that keeps
    // connections open does: the next request is read from what the client sent after the one
    // before, also while that one's answer went out (requests sent ahead of their answers). After
    // the last answer the connection ends as that reply says.
    void KeepConnectionsFor(std::size_t answers);

    // The raw bytes of every request received so far (all that had come by its empty line),
    // oldest first.
    [[nodiscard]] std::vector<std::string> Requests() const;

    // How many connections the server has accepted so far.
    [[nodiscard]] std::size_t Connections() const;

    // How many requests so far had come whole on their connection before the answer to the one
    // before them went out: requests sent ahead of the answers.
    [[nodiscard]] std::size_t RequestsSentAhead() const;

private:
    struct Listener;

    void Run();
    struct Client;

    void ServeConnection(Client& client);
    // The next request on the connection, from the bytes received before and what comes; the
    // bytes after its empty line stay in received. Nothing when the client closed or the server
    // stops first.
    std::optional<std::string> NextRequest(Client& client, std::string& received);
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
    std::size_t answersPerConnection_ = 1;
    std::size_t connections_ = 0;
    std::size_t requestsSentAhead_ = 0;
    std::thread thread_;
};

// A port on 127.0.0.1 on which nothing listens: connecting to it is refused.
std::uint16_t ClosedLoopbackPort();

} // namespace test_support
