#include "lookup/http_exchange.h"

#include "lookup/network_error.h"
#include "lookup/proxy_routes.h"
#include "lookup/transfer_progress.h"
#include "platform/tls_channel.h"

namespace {

class ConnectionByteSource : public ByteSource {
public:
    explicit ConnectionByteSource(platform::TcpConnection& connection) : connection_(connection) {}

    std::size_t Read(char* buffer, std::size_t capacity) override {
        return connection_.Receive(buffer, capacity);
    }

private:
    platform::TcpConnection& connection_;
};

constexpr int kProxySignInRequired = 407;

// A proxy's answer that asks for a sign-in before it passes the request on.
struct ProxyChallenge {
    HttpResponseHead head;
};

// The one place where a proxy's demand for a sign-in is met: from the proxy's answer, the header
// lines (Proxy-Authorization) that the next attempt sends along, in a connection of its own. The
// program has no credentials for a proxy yet.
std::string AnswerProxyChallenge(const ProxyServer& proxy, const ProxyChallenge& challenge) {
    throw ConnectionError(
        "The proxy " + proxy.Name() +
        " asks for a sign-in, which this program cannot give: " + challenge.head.statusLine);
}

void SendAndRead(platform::TcpConnection& connection, const std::string& request, BodySink& sink,
                 const ResponseHeadCheck& check) {
    connection.SendAll(request);
    ConnectionByteSource source(connection);
    ReadHttpResponse(source, sink, check);
}

std::unique_ptr<platform::TcpConnection> ConnectToProxy(const ProxyServer& proxy,
                                                        const platform::TcpTimeLimits& limits,
                                                        const platform::StopSignal* stop) {
    const std::string failed = "Could not connect to the proxy " + proxy.Name() + " (";
    try {
        return platform::ConnectTcp(ConnectableHost(proxy.host), proxy.port, limits, stop);
    } catch (const platform::TcpTimeout& timeout) {
        throw NetworkTimeoutError(failed + timeout.Message() + ")");
    } catch (const platform::TcpError& error) {
        throw ConnectionError(failed + error.Message() + ")");
    }
}

// Asks the proxy on connection for a tunnel to the server of address; what follows its answer
// goes to the server.
void OpenTunnel(platform::TcpConnection& connection, const ProxyServer& proxy,
                const HttpAddress& address, const std::string& signIn) {
    connection.SendAll(BuildConnectRequest(address, signIn));
    ConnectionByteSource source(connection);
    HttpResponseHead head = ReadHttpResponseHead(source);
    if (head.statusCode == kProxySignInRequired) {
        throw ProxyChallenge{std::move(head)};
    }
    if (head.statusCode < 200 || head.statusCode > 299) {
        throw ConnectionError("The proxy " + proxy.Name() + " refused the connection to " +
                              address.host + ":" + std::to_string(address.port) + ": " +
                              head.statusLine);
    }
}

// The exchange through proxy: over http the request in absolute form, over https through a
// tunnel, with TLS to the server inside it.
void ExchangeThroughProxy(const ProxyServer& proxy, const HttpAddress& address,
                          const std::string& request, BodySink& sink,
                          const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                          const platform::StopSignal* stop) {
    std::string signIn;
    for (;;) {
        try {
            auto connection = ConnectToProxy(proxy, limits, stop);
            if (address.secure) {
                OpenTunnel(*connection, proxy, address, signIn);
                connection = platform::StartTls(std::move(connection), ConnectableHost(address));
                SendAndRead(*connection, request, sink, check);
            } else {
                SendAndRead(*connection, InAbsoluteForm(request, address, signIn), sink,
                            [&check](const HttpResponseHead& head) {
                                if (head.statusCode == kProxySignInRequired) {
                                    throw ProxyChallenge{head};
                                }
                                check(head);
                            });
            }
            return;
        } catch (const ProxyChallenge& challenge) {
            signIn = AnswerProxyChallenge(proxy, challenge);
        }
    }
}

} // namespace

void PerformHttpGet(const std::string& url, BodySink& sink, const platform::TcpTimeLimits& limits,
                    const platform::StopSignal* stop) {
    const HttpAddress address = ParseHttpAddress(url);
    PerformHttpExchange(address, BuildGetRequest(address), sink, RequireSuccess, limits, stop);
}

void PerformHttpExchange(const HttpAddress& address, const std::string& request, BodySink& sink,
                         const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                         const platform::StopSignal* stop) {
    try {
        const ProxyRoute route = RunProxyRoutes().RouteTo(address, stop);
        if (route.proxy) {
            ExchangeThroughProxy(*route.proxy, address, request, sink, check, limits, stop);
            return;
        }
        auto connection =
            platform::ConnectTcp(ConnectableHost(address), address.port, limits, stop);
        if (address.secure) {
            connection = platform::StartTls(std::move(connection), ConnectableHost(address));
        }
        SendAndRead(*connection, request, sink, check);
    } catch (const platform::TcpStopped& stopped) {
        throw TransferCancelled(stopped.Message());
    } catch (const platform::TcpTimeout& timeout) {
        throw NetworkTimeoutError(timeout.Message());
    } catch (const platform::TcpError& error) {
        throw ConnectionError(error.Message());
    }
}
