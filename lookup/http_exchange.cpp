/*
 * Carries one request and its response over a connection opened for it alone. PerformHttpExchange
 * connects, adds TLS if the address asks for it, sends the request and lets ReadHttpResponse pull
 * the answer through ConnectionByteSource. Platform network errors leave as the program's own
 * exception types.
 */
#include "lookup/http_exchange.h"

#include "lookup/network_error.h"
#include "lookup/transfer_progress.h"
#include "platform/tls_channel.h"

namespace {

// Holds only a reference, so the connection must outlive it.
class ConnectionByteSource : public ByteSource {
public:
    explicit ConnectionByteSource(platform::TcpConnection& connection) : connection_(connection) {}

    std::size_t Read(char* buffer, std::size_t capacity) override {
        return connection_.Receive(buffer, capacity);
    }

private:
    platform::TcpConnection& connection_;
};

} // namespace

void PerformHttpGet(const std::string& url, BodySink& sink, const platform::TcpTimeLimits& limits,
                    const platform::StopSignal* stop) {
    const HttpAddress address = ParseHttpAddress(url);
    PerformHttpExchange(address, BuildGetRequest(address), sink, RequireSuccess, limits, stop);
}

void PerformHttpExchange(const HttpAddress& address, const std::string& request, BodySink& sink,
                         const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                         const platform::StopSignal* stop) {
    // The connection is local to this block, so it is destroyed before a handler runs. Exceptions
    // of other types, such as those of sink or check, pass through.
    try {
        auto connection =
            platform::ConnectTcp(ConnectableHost(address), address.port, limits, stop);
        if (address.secure) {
            // Replaces the plain connection before anything is sent, so the request itself travels
            // encrypted; source is made afterwards because it refers to the final object.
            connection = platform::StartTls(std::move(connection), ConnectableHost(address));
        }
        connection->SendAll(request);
        ConnectionByteSource source(*connection);
        ReadHttpResponse(source, sink, check);
    } catch (const platform::TcpStopped& stopped) {
        throw TransferCancelled(stopped.Message());
    } catch (const platform::TcpTimeout& timeout) {
        throw NetworkTimeoutError(timeout.Message());
    } catch (const platform::TcpError& error) {
        throw ConnectionError(error.Message());
    }
}
