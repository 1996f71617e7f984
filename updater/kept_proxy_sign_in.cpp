/*
 * Keeps one record per proxy name, which CredentialsFor fills and Accepted saves to the store if
 * the user wished it.
 */
#include "updater/kept_proxy_sign_in.h"

#include "updater/unit_QuitException.h"

ProxyCredentials KeptProxySignIn::CredentialsFor(const ProxyCredentialsRequest& request) {
    Known& known = known_[request.proxy];
    if (!request.refused && !known.credentials) {
        known.credentials = store_.Read(request.proxy);
    }
    if (!request.refused && known.credentials) {
        return *known.credentials;
    }
    // After a refusal the window starts with the user name that was refused; the password starts
    // empty.
    std::string userName = known.credentials ? known.credentials->userName : std::string();
    std::string password;
    bool remember = false;
    if (!frontEnd_.AskProxyCredentials(request.proxy, request.refused, userName, password,
                                       remember)) {
        throw EQuitException("User cancelled the sign-in to the proxy " + request.proxy);
    }
    // Replaced only after an answer, so Cancel leaves the earlier credentials in place.
    known = {.credentials = ProxyCredentials{.userName = userName, .password = password},
             .toBeKept = remember};
    return *known.credentials;
}

void KeptProxySignIn::Accepted(const std::string& proxy) {
    Known& known = known_[proxy];
    if (known.toBeKept && known.credentials) {
        // Cleared before writing, so further acceptances do not write the same credentials again.
        known.toBeKept = false;
        store_.Write(proxy, *known.credentials);
    }
}
