#include "platform/win32/shared_tls.h"

#include "platform/tls_channel.h"
#include "platform/win32/last_error.h"

#include <mutex>

namespace platform::win32 {

namespace {

// The certificate is checked by VerifyServerCertificate, the same way on every system, instead of
// by whatever the provider would do on its own.
constexpr DWORD kCredentialFlags =
    SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;

std::mutex credentialsMutex;
UniqueCredentials credentials;

// Systems that know SCH_CREDENTIALS (and only they offer TLS 1.3) take the protocols to leave
// out; older ones take the protocols to use in SCHANNEL_CRED.
UniqueCredentials AcquireClientCredentials(const std::string& host) {
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = ~kClientProtocols;
    SCH_CREDENTIALS newerCredentials{};
    newerCredentials.dwVersion = SCH_CREDENTIALS_VERSION;
    newerCredentials.dwFlags = kCredentialFlags;
    newerCredentials.cTlsParameters = 1;
    newerCredentials.pTlsParameters = &parameters;

    SCHANNEL_CRED olderCredentials{};
    olderCredentials.dwVersion = SCHANNEL_CRED_VERSION;
    olderCredentials.grbitEnabledProtocols = kClientProtocols;
    olderCredentials.dwFlags = kCredentialFlags;

    SECURITY_STATUS status = SEC_E_UNKNOWN_CREDENTIALS;
    for (void* authenticationData :
         {static_cast<void*>(&newerCredentials), static_cast<void*>(&olderCredentials)}) {
        UniqueCredentials handle;
        status = AcquireCredentialsHandleA(nullptr, const_cast<char*>(UNISP_NAME_A),
                                           SECPKG_CRED_OUTBOUND, nullptr, authenticationData,
                                           nullptr, nullptr, handle.Get(), nullptr);
        if (status == SEC_E_OK) {
            return handle;
        }
    }
    const auto code = static_cast<std::uint32_t>(status);
    throw TlsError("Cannot prepare TLS for " + host + ": " + DescribeError(code), code);
}

} // namespace

CredHandle* SharedClientCredentials(const std::string& host) {
    const std::lock_guard lock(credentialsMutex);
    if (!credentials.Valid()) {
        credentials = AcquireClientCredentials(host);
    }
    return credentials.Get();
}

} // namespace platform::win32
