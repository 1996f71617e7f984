#pragma once

#include "platform/tcp_connection.h"

#include <memory>
#include <string>

namespace platform {

// The TLS handshake with a server failed, or the server's certificate is not accepted for the
// host it was asked for. The message names the host and says what is wrong.
class TlsError : public TcpError {
public:
    using TcpError::TcpError;
};

// Runs TLS 1.2 or 1.3 over transport, a connection just opened to host, and returns the secured
// connection: what is sent through it is encrypted, what it receives has been decrypted. The
// server's certificate chain must lead to an authority that the system trusts, no certificate of it
// may be known to be revoked, and the certificate must be valid now and name host; there is no way
// around that check, made once for the connection: a new handshake that the server asks for later,
// in which it could present another certificate, is refused. A server that asks for a client
// certificate gets none. Receive returns 0 when the
// server ends the TLS session with its closing message; a connection that ends without it, or in
// the middle of a record, is cut and throws TcpError, as a broken connection or a record that
// cannot be decrypted does.
std::unique_ptr<TcpConnection> StartTls(std::unique_ptr<TcpConnection> transport,
                                        const std::string& host);

} // namespace platform
