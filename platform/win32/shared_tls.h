#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/win32/sspi_handles.h"

#include <subauth.h>
#define SCHANNEL_USE_BLACKLISTS
#include <schannel.h>

#include <string>

namespace platform::win32 {

inline constexpr DWORD kClientProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;

// The client credential that every TLS connection of the process uses, acquired by the first one
// that needs it and kept until the program ends: besides the
// provider's start, one credential saves a full handshake with a server met before, since the
// provider resumes sessions only under the credential that made them. A connection that comes
// while it is being acquired waits for it. Throws TlsError naming host when the provider refuses
// it; the next call tries again.
CredHandle* SharedClientCredentials(const std::string& host);

} // namespace platform::win32
