/*
 * Connects the proxy sign-in to the system's credential store by translating between the two
 * credential types.
 */
#include "platform/credential_store.h"
#include "updater/kept_proxy_sign_in.h"

namespace {

// Read and Write must form the same name, or kept credentials would not be found again.
std::string TargetName(const std::string& proxy) {
    return "TrolvikAutoUpdate proxy " + proxy;
}

} // namespace

std::optional<ProxyCredentials> SystemProxyCredentialStore::Read(const std::string& proxy) {
    std::optional<platform::StoredCredential> stored =
        platform::ReadStoredCredential(TargetName(proxy));
    if (!stored) {
        return std::nullopt;
    }
    // The strings can be moved out because stored is a local value.
    return ProxyCredentials{.userName = std::move(stored->userName),
                            .password = std::move(stored->password)};
}

void SystemProxyCredentialStore::Write(const std::string& proxy,
                                       const ProxyCredentials& credentials) {
    platform::WriteStoredCredential(
        TargetName(proxy), {.userName = credentials.userName, .password = credentials.password});
}
