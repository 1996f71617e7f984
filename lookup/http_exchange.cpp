#include "lookup/http_exchange.h"

#include "lookup/connection_byte_source.h"
#include "lookup/http_status.h"
#include "lookup/network_error.h"
#include "lookup/proxy_authorization.h"
#include "lookup/proxy_routes.h"
#include "lookup/transfer_progress.h"
#include "platform/tls_channel.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using http_status::kProxySignInRequired;

class DiscardingSink : public BodySink {
public:
    void Write(std::string_view /*bytes*/) override {}
};

// The body of the proxy's 407 goes nowhere, the body of any other answer to the exchange's sink.
class UnlessChallenged : public BodySink {
public:
    UnlessChallenged(BodySink& sink, const bool& challenged)
        : sink_(sink), challenged_(challenged) {}

    void Write(std::string_view bytes) override {
        if (!challenged_) {
            sink_.Write(bytes);
        }
    }

    void ExpectLength(std::uint64_t length) override {
        if (!challenged_) {
            sink_.ExpectLength(length);
        }
    }

private:
    BodySink& sink_;
    const bool& challenged_;
};

// Where the exchange runs outside an update run: no credentials for a proxy's Basic sign-in.
class NoProxySignIn : public ProxySignIn {
public:
    struct NoCredentials {};

    ProxyCredentials CredentialsFor(const ProxyCredentialsRequest& /*request*/) override {
        throw NoCredentials{};
    }

    void Accepted(const std::string& /*proxy*/) override {}
};

ConnectionError CannotSignIn(const ProxyServer& proxy, const HttpResponseHead& challenge) {
    return ConnectionError{
        "The proxy " + proxy.Name() +
        " asks for a sign-in, which this program cannot give: " + challenge.statusLine};
}

// The header line (Proxy-Authorization) that the next attempt sends to meet the proxy's 407.
// What the sign-in throws (the user's Cancel) passes unchanged.
std::string AnswerChallenge(ProxyAuthorization& authorization, const ProxyServer& proxy,
                            const HttpResponseHead& challenge) {
    try {
        return "Proxy-Authorization: " + authorization.Answer(challenge) + "\r\n";
    } catch (const HttpStatusError&) {
        throw CannotSignIn(proxy, challenge);
    } catch (const NoProxySignIn::NoCredentials&) {
        throw CannotSignIn(proxy, challenge);
    }
}

void SendAndRead(platform::TcpConnection& connection, const std::string& request, BodySink& sink,
                 const ResponseHeadCheck& check) {
    connection.SendAll(request);
    ConnectionByteSource source(connection);
    ReadHttpResponse(source, sink, check);
}

std::unique_ptr<platform::TcpConnection> ConnectToProxy(const ProxyServer& proxy,
                                                        const platform::TcpTimeLimits& limits,
                                                        const platform::StopSignal& stop) {
    const std::string failed = "Could not connect to the proxy " + proxy.Name() + " (";
    try {
        return platform::ConnectTcp(ConnectableHost(proxy.host), proxy.port, limits, stop);
    } catch (const platform::TcpTimeout& timeout) {
        throw NetworkTimeoutError(failed + timeout.Message() + ")");
    } catch (const platform::TcpError& error) {
        throw ConnectionError(failed + error.Message() + ")");
    }
}

// The proxy's 407 to one attempt, its body read; nothing when the proxy let the attempt through.
using ProxyChallenge = std::optional<HttpResponseHead>;

// Asks the proxy on connection for a tunnel to the server of address; what follows a 2xx answer
// goes to the server.
ProxyChallenge OpenTunnel(platform::TcpConnection& connection, const ProxyServer& proxy,
                          const HttpAddress& address, const std::string& signIn) {
    connection.SendAll(BuildConnectRequest(address, signIn));
    ConnectionByteSource source(connection);
    HttpResponseHead head = ReadHttpResponseHead(source);
    if (head.statusCode == kProxySignInRequired) {
        DiscardingSink nowhere;
        ReadHttpResponseBody(source, head, nowhere);
        return head;
    }
    if (head.statusCode < 200 || head.statusCode > 299) {
        throw ConnectionError("The proxy " + proxy.Name() + " refused the connection to " +
                              address.host + ":" + std::to_string(address.port) + ": " +
                              head.statusLine);
    }
    return std::nullopt;
}

// The request in absolute form to the proxy on connection; the body of an answer other than 407
// goes to sink when its head passes check.
ProxyChallenge GetThroughProxy(platform::TcpConnection& connection, const std::string& request,
                               BodySink& sink, const ResponseHeadCheck& check,
                               ProxyAuthorization& authorization) {
    ProxyChallenge challenge;
    bool challenged = false;
    UnlessChallenged answerSink(sink, challenged);
    SendAndRead(connection, request, answerSink, [&](const HttpResponseHead& head) {
        if (head.statusCode == kProxySignInRequired) {
            challenge = head;
            challenged = true;
            return;
        }
        authorization.LetThrough();
        check(head);
    });
    return challenge;
}

// The exchange through proxy: over http the request in absolute form, over https through a
// tunnel, with TLS to the server inside it. Each 407 of the proxy is answered as authorization
// says: on the same connection where a Negotiate or NTLM sign-in goes on (the proxy must keep it
// open), else on a new one.
void ExchangeThroughProxy(const ProxyServer& proxy, const HttpAddress& address,
                          const std::string& request, BodySink& sink,
                          const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                          const platform::StopSignal& stop) {
    NoProxySignIn noSignIn;
    const RunSignIn run = RunProxySignIn();
    ProxyAuthorization authorization(proxy.host, proxy.port,
                                     run.signIn != nullptr ? *run.signIn : noSignIn, run.tokens);
    std::string signIn;
    std::unique_ptr<platform::TcpConnection> connection;
    for (;;) {
        if (!connection) {
            connection = ConnectToProxy(proxy, limits, stop);
        }
        const ProxyChallenge challenge =
            address.secure ? OpenTunnel(*connection, proxy, address, signIn)
                           : GetThroughProxy(*connection, InAbsoluteForm(request, address, signIn),
                                             sink, check, authorization);
        if (!challenge) {
            if (address.secure) {
                authorization.LetThrough();
                connection = platform::StartTls(std::move(connection), ConnectableHost(address));
                SendAndRead(*connection, request, sink, check);
            }
            return;
        }
        signIn = AnswerChallenge(authorization, proxy, *challenge);
        if (!authorization.NeedsSameConnection()) {
            connection.reset();
        } else if (!LeavesConnectionOpen(*challenge)) {
            // The proxy closes the connection that its sign-in is bound to.
            throw CannotSignIn(proxy, *challenge);
        }
    }
}

// Runs exchange, its platform failures turned into the exchange's own.
template <typename Exchange> auto WithExchangeErrors(Exchange exchange) {
    try {
        return exchange();
    } catch (const platform::TcpStopped& stopped) {
        throw TransferCancelled(stopped.Message());
    } catch (const platform::TcpTimeout& timeout) {
        throw NetworkTimeoutError(timeout.Message());
    } catch (const platform::TcpError& error) {
        throw ConnectionError(error.Message());
    }
}

std::unique_ptr<platform::TcpConnection> ConnectDirectly(const HttpAddress& address,
                                                         const platform::TcpTimeLimits& limits,
                                                         const platform::StopSignal& stop) {
    auto connection = platform::ConnectTcp(ConnectableHost(address), address.port, limits, stop);
    if (address.secure) {
        connection = platform::StartTls(std::move(connection), ConnectableHost(address));
    }
    return connection;
}

} // namespace

void PerformHttpGet(const HttpAddress& address, BodySink& sink,
                    const platform::TcpTimeLimits& limits, const platform::StopSignal& stop) {
    PerformHttpExchange(address, BuildGetRequest(address), sink, RequireSuccess, limits, stop);
}

void PerformHttpExchange(const HttpAddress& address, const std::string& request, BodySink& sink,
                         const ResponseHeadCheck& check, const platform::TcpTimeLimits& limits,
                         const platform::StopSignal& stop) {
    WithExchangeErrors([&] {
        const ProxyRoute route = RunProxyRoutes().RouteTo(address, stop);
        if (route.proxy) {
            ExchangeThroughProxy(*route.proxy, address, request, sink, check, limits, stop);
            return;
        }
        SendAndRead(*ConnectDirectly(address, limits, stop), request, sink, check);
    });
}

bool GoesThroughProxy(const HttpAddress& address, const platform::StopSignal& stop) {
    return WithExchangeErrors([&] { return RunProxyRoutes().RouteTo(address, stop).proxy; })
        .has_value();
}

KeptHttpConnection::KeptHttpConnection(const HttpAddress& address,
                                       const platform::TcpTimeLimits& limits,
                                       const platform::StopSignal& stop)
    : connection_(WithExchangeErrors([&] { return ConnectDirectly(address, limits, stop); })),
      source_(std::make_unique<ConnectionByteSource>(*connection_)),
      answers_(std::make_unique<HttpResponseStream>(*source_)) {
}

KeptHttpConnection::~KeptHttpConnection() = default;

void KeptHttpConnection::Send(std::string_view requests) {
    WithExchangeErrors([&] { connection_->SendAll(requests); });
}

bool KeptHttpConnection::ReadAnswer(BodySink& sink, const ResponseHeadCheck& check) {
    return WithExchangeErrors([&] { return LeavesConnectionOpen(answers_->Read(sink, check)); });
}
