#pragma once

#include "lookup/proxy_sign_in.h"
#include "updater/update_front_end.h"

#include <map>
#include <optional>
#include <string>

// Where the credentials for a proxy are kept between runs, under the proxy's name (host:port).
class ProxyCredentialStore {
public:
    ProxyCredentialStore() = default;
    ProxyCredentialStore(const ProxyCredentialStore&) = delete;
    ProxyCredentialStore& operator=(const ProxyCredentialStore&) = delete;
    ProxyCredentialStore(ProxyCredentialStore&&) = delete;
    ProxyCredentialStore& operator=(ProxyCredentialStore&&) = delete;
    virtual ~ProxyCredentialStore() = default;

    [[nodiscard]] virtual std::optional<ProxyCredentials> Read(const std::string& proxy) = 0;
    virtual void Write(const std::string& proxy, const ProxyCredentials& credentials) = 0;
};

// The system's credential store, a generic credential "TrolvikAutoUpdate proxy <host:port>" for
// each proxy.
class SystemProxyCredentialStore : public ProxyCredentialStore {
public:
    [[nodiscard]] std::optional<ProxyCredentials> Read(const std::string& proxy) override;
    void Write(const std::string& proxy, const ProxyCredentials& credentials) override;
};

// The program's sign-in to proxies for one run: the credentials that the run used for a proxy
// before, else those kept in the store, else the user's answer in the sign-in window, which is
// asked again whenever the proxy refuses an answer. Credentials that the user asked to remember are
// kept in the store once the proxy has taken them. Cancel ends the run as a quit.
class KeptProxySignIn : public ProxySignIn {
public:
    KeptProxySignIn(UpdateFrontEnd& frontEnd, ProxyCredentialStore& store)
        : frontEnd_(frontEnd), store_(store) {}

    ProxyCredentials CredentialsFor(const ProxyCredentialsRequest& request) override;
    void Accepted(const std::string& proxy) override;

private:
    struct Known {
        std::optional<ProxyCredentials> credentials;
        bool toBeKept = false;
    };

    UpdateFrontEnd& frontEnd_;
    ProxyCredentialStore& store_;
    std::map<std::string, Known> known_;
};
