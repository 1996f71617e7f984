#pragma once

#include "lookup/body_sink.h"
#include "platform/tcp_connection.h"

#include <chrono>
#include <string>

// How long an exchange may wait: for the connection to open, and for each next piece of the
// response (a download may take long as long as bytes keep arriving).
inline constexpr platform::TcpTimeLimits kHttpTimeLimits{std::chrono::seconds(30),
                                                         std::chrono::seconds(60)};

// A document of a few bytes has no reason to take long: a server that drips it byte by byte fails
// the exchange after a minute.
inline constexpr platform::TcpTimeLimits kDocumentTimeLimits{
    std::chrono::seconds(30), std::chrono::seconds(60), std::chrono::seconds(60)};

// One GET exchange on a connection of its own, closed on every path: the request goes out as
// BuildGetRequest makes it, over TLS for https, the body of a successful response goes to sink.
// Every failure of the exchange is an EIdException, a refused certificate too; whatever sink
// throws passes unchanged. A request of stop ends the exchange soon with TransferCancelled.
void PerformHttpGet(const std::string& url, BodySink& sink,
                    const platform::TcpTimeLimits& limits = kHttpTimeLimits,
                    const platform::StopSignal* stop = nullptr);
