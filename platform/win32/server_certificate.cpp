// The chain parameters' fields from dwUrlRetrievalTimeout on, which limit revocation checking.
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#include "platform/win32/server_certificate.h"

#include "platform/tls_channel.h"
#include "platform/win32/certificate_handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

#include <schannel.h>

#include <array>

namespace platform::win32 {

namespace {

[[noreturn]] void Refuse(const std::string& host, const std::string& reason, std::uint32_t code) {
    throw TlsError("The certificate of " + host + " is refused: " + reason, code);
}

// What is wrong with a certificate, in the words a user can act on.
constexpr const char* kUntrusted = "it is not issued by a trusted authority";
constexpr const char* kExpired = "it has expired or is not valid yet";
constexpr const char* kOtherHost = "it is made out for another host name";
constexpr const char* kNotForServers = "it is not meant for a server";
constexpr const char* kRevoked = "it has been revoked";

std::string DescribePolicyError(DWORD code) {
    switch (code) {
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
    case static_cast<DWORD>(TRUST_E_CERT_SIGNATURE):
        return kUntrusted;
    case static_cast<DWORD>(CERT_E_EXPIRED):
        return kExpired;
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
        return kOtherHost;
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
        return kNotForServers;
    case static_cast<DWORD>(CRYPT_E_REVOKED):
        return kRevoked;
    default:
        return DescribeError(code);
    }
}

// The chain engine's verdict on the chain itself; the host name is left to the SSL policy.
void RequireSoundChain(PCCERT_CHAIN_CONTEXT chain, const std::string& host) {
    const DWORD errors = chain->TrustStatus.dwErrorStatus;
    if ((errors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                   CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_CYCLIC)) != 0) {
        Refuse(host, kUntrusted, errors);
    }
    if ((errors & CERT_TRUST_IS_NOT_TIME_VALID) != 0) {
        Refuse(host, kExpired, errors);
    }
    if ((errors & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) != 0) {
        Refuse(host, kNotForServers, errors);
    }
    if ((errors & CERT_TRUST_IS_REVOKED) != 0) {
        Refuse(host, kRevoked, errors);
    }
    // As in browsers, only a certificate known to be revoked is refused: one without a list to
    // look in, or whose list cannot be fetched, passes.
    constexpr DWORD kRevocationUnknown =
        CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    if ((errors & ~kRevocationUnknown) != 0) {
        Refuse(host, "its chain is not valid", errors);
    }
}

UniqueCertificate PresentedCertificate(UniqueSecurityContext& context, const std::string& host) {
    PCCERT_CONTEXT certificate = nullptr;
    const SECURITY_STATUS status = QueryContextAttributesA(
        context.Get(), SECPKG_ATTR_REMOTE_CERT_CONTEXT, static_cast<void*>(&certificate));
    if (status != SEC_E_OK || certificate == nullptr) {
        Refuse(host, "the server presented none", static_cast<std::uint32_t>(status));
    }
    return UniqueCertificate(certificate);
}

// What fetching the revocation lists of a chain (and answers to the addresses its certificates
// name for that) may take in all: a list that does not come in time costs no more than this.
constexpr DWORD kRevocationRetrievalLimitMs = 3000;

// SECURITY_FLAG_IGNORE_REVOCATION of wininet.h, which the SSL policy takes among its checks.
constexpr DWORD kIgnoreRevocationInPolicy = 0x00000080;

UniqueChain BuildChain(PCCERT_CONTEXT certificate, const std::string& host) {
    // The intermediate certificates that the server sent are in the certificate's own store.
    std::array<LPSTR, 1> serverUsage = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof(parameters);
    parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
    parameters.RequestedUsage.Usage.rgpszUsageIdentifier = serverUsage.data();
    parameters.dwUrlRetrievalTimeout = kRevocationRetrievalLimitMs;
    // Every certificate but the root, which no one above it could revoke; a certificate without
    // a distribution point for a list costs no fetch.
    constexpr DWORD kRevocationChecks =
        CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT | CERT_CHAIN_REVOCATION_ACCUMULATIVE_TIMEOUT;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &parameters,
                                kRevocationChecks, nullptr, &chain) == FALSE) {
        const DWORD code = GetLastError();
        Refuse(host, "its chain cannot be built: " + DescribeError(code), code);
    }
    return UniqueChain(chain);
}

} // namespace

void VerifyServerCertificate(UniqueSecurityContext& context, const std::string& host) {
    const UniqueCertificate certificate = PresentedCertificate(context, host);
    const UniqueChain chain = BuildChain(certificate.get(), host);
    // Some chain policies pass a chain that does not reach a trusted root at all.
    RequireSoundChain(chain.get(), host);

    std::wstring serverName = Widen(host);
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbStruct = sizeof(ssl);
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = serverName.data();
    // A revoked certificate has been refused above; what remains of revocation is an unknown
    // status, which passes. Wine's policy takes only this flag for that, not the policy's own.
    ssl.fdwChecks = kIgnoreRevocationInPolicy;
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof(policy);
    policy.dwFlags = CERT_CHAIN_POLICY_IGNORE_ALL_REV_UNKNOWN_FLAGS;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof(status);
    if (CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status) ==
        FALSE) {
        const DWORD code = GetLastError();
        Refuse(host, "its chain cannot be checked: " + DescribeError(code), code);
    }
    if (status.dwError != 0) {
        Refuse(host, DescribePolicyError(status.dwError), status.dwError);
    }
}

} // namespace platform::win32
