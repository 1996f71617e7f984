#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/sspi_handles.h"

#include <string>

namespace platform::win32 {

// Accepts the certificate that the server presented in the last handshake of context only when its
// chain leads to an authority in the system's trusted root store, every certificate of the chain
// is valid today and none but the root is known to be revoked (by a revocation list that its
// issuer publishes and that can be fetched within a few seconds), and it is a server certificate
// for host. Throws TlsError that names host and says what is wrong.
void VerifyServerCertificate(UniqueSecurityContext& context, const std::string& host);

} // namespace platform::win32
