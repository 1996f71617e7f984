#pragma once

#include "lookup/body_sink.h"
#include "lookup/http_address.h"
#include "lookup/http_response_reader.h"
#include "platform/tcp_connection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// How long a package transfer may wait: for the connection to open, and for each next piece of the
// response. It may take long as long as bytes keep arriving, but less than 1 KB/s on average over a
// minute is a transfer that has stalled.
inline constexpr platform::TcpTimeLimits kPackageTimeLimits{
    .connect = std::chrono::seconds(30),
    .inactivity = std::chrono::seconds(60),
    .floor = {.bytes = std::uint64_t{60} * 1024, .window = std::chrono::seconds(60)}};

// A document of a few bytes has no reason to take long: a server that drips it byte by byte fails
// the exchange after a minute.
inline constexpr platform::TcpTimeLimits kDocumentTimeLimits{
    std::chrono::seconds(30), std::chrono::seconds(60), std::chrono::seconds(60)};

// One GET exchange on a connection of its own, closed on every path: the request goes out as
// BuildGetRequest makes it, over TLS for https, the body of a successful response goes to sink.
// Where the run's proxy routes (RunProxyRoutes) name a proxy for the server, the connection goes
// to the proxy: over http the request in absolute form, over https TLS with the server inside a
// CONNECT tunnel. A proxy's 407 is answered with a Proxy-Authorization header: Negotiate or NTLM
// with the user's own sign-in, Basic with the credentials of the run's sign-in (RunProxySignIn),
// whose Cancel passes unchanged. A proxy that cannot be reached, refuses the tunnel or asks for a
// sign-in that cannot be given fails the exchange with a ConnectionError that names it.
// Every failure of the exchange is an EIdException, a refused certificate too; whatever sink
// throws passes unchanged. A request of stop ends the exchange soon with TransferCancelled.
void PerformHttpGet(const HttpAddress& address, BodySink& sink,
                    const platform::TcpTimeLimits& limits, const platform::StopSignal& stop);

// The exchange of PerformHttpGet with the request given (BuildGetRequest or BuildResumeRequest of
// address), the body going to sink only when the response's head passes check.
void PerformHttpExchange(const HttpAddress& address, const std::string& request, BodySink& sink,
                         const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                         const platform::StopSignal& stop);

// Whether the run's proxy routes (RunProxyRoutes) send the exchanges with the server of address
// through a proxy.
[[nodiscard]] bool GoesThroughProxy(const HttpAddress& address, const platform::StopSignal& stop);

// A connection to the server of address (never through a proxy) that stays open for one request
// after another, each of them sent whenever it is ready, also before the answers to those before
// it have come; the answers are read in the order of the requests. It fails as PerformHttpExchange
// does: every failure is an EIdException, a request of stop ends it with TransferCancelled.
class KeptHttpConnection {
public:
    // Connects, over TLS for https.
    KeptHttpConnection(const HttpAddress& address, const platform::TcpTimeLimits& limits,
                       const platform::StopSignal& stop);
    KeptHttpConnection(const KeptHttpConnection&) = delete;
    KeptHttpConnection& operator=(const KeptHttpConnection&) = delete;
    KeptHttpConnection(KeptHttpConnection&&) = delete;
    KeptHttpConnection& operator=(KeptHttpConnection&&) = delete;
    ~KeptHttpConnection();

    // Sends requests (one or several whole requests) as they are.
    void Send(std::string_view requests);

    // Reads the answer to the oldest request not answered yet, its body to sink when its head
    // passes check; false when the connection carries no answer after it (the server closes it).
    bool ReadAnswer(BodySink& sink, const ResponseHeadCheck& check);

private:
    std::unique_ptr<platform::TcpConnection> connection_;
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<HttpResponseStream> answers_;
};
