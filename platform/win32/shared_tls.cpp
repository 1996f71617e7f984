#include "platform/win32/shared_tls.h"

#include "platform/tls_channel.h"
#include "platform/tls_preparation.h"
#include "platform/win32/certificate_handles.h"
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

std::mutex rootsMutex;
bool rootsRead = false;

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

// The first chain the engine builds reads the roots (under Wine, every certificate of the host's
// store) and whatever else it keeps; the chain of a root itself is the cheapest one to ask for.
void BuildTheChainOfOneRoot() {
    const UniqueCertificateStore roots(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root"));
    if (!roots) {
        return;
    }
    const UniqueCertificate root(CertEnumCertificatesInStore(roots.get(), nullptr));
    if (!root) {
        return;
    }
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof(parameters);
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    CertGetCertificateChain(nullptr, root.get(), nullptr, nullptr, &parameters, 0, nullptr, &chain);
    const UniqueChain built(chain);
}

} // namespace

CredHandle* SharedClientCredentials(const std::string& host) {
    const std::lock_guard lock(credentialsMutex);
    if (!credentials.Valid()) {
        credentials = AcquireClientCredentials(host);
    }
    return credentials.Get();
}

void ReadTrustedRoots() {
    const std::lock_guard lock(rootsMutex);
    if (!rootsRead) {
        BuildTheChainOfOneRoot();
        rootsRead = true;
    }
}

} // namespace platform::win32

namespace platform {

WorkerThread PrepareTlsInBackground() {
    return WorkerThread([] {
        // The two do not wait for each other: the handshake needs only the credential, the
        // certificate check after it the roots.
        const WorkerThread roots(&win32::ReadTrustedRoots);
        win32::SharedClientCredentials("the servers");
    });
}

} // namespace platform
