#pragma once

#include <string>

// A user name and a password for a proxy's Basic sign-in, in UTF-8. The password goes into the
// Proxy-Authorization header and nowhere else: not into a message, the run log or a file.
struct ProxyCredentials {
    std::string userName;
    std::string password;

    bool operator==(const ProxyCredentials&) const = default;
};

// What the exchange knows when it needs credentials.
struct ProxyCredentialsRequest {
    std::string proxy;    // host:port, as the proxy setting names it
    std::string realm;    // the realm of the proxy's Basic challenge; may be empty
    bool refused = false; // the proxy has just refused the credentials this gave for it
};

// Where an exchange gets the credentials a proxy asks for. The program's own keeps them for the
// run, reads the system's credential store and asks the user; tests script it.
class ProxySignIn {
public:
    ProxySignIn() = default;
    ProxySignIn(const ProxySignIn&) = delete;
    ProxySignIn& operator=(const ProxySignIn&) = delete;
    ProxySignIn(ProxySignIn&&) = delete;
    ProxySignIn& operator=(ProxySignIn&&) = delete;
    virtual ~ProxySignIn() = default;

    // Credentials for request.proxy. When the user cancels, this throws, and the exchange lets
    // the error pass unchanged (the program ends the run as a quit).
    virtual ProxyCredentials CredentialsFor(const ProxyCredentialsRequest& request) = 0;

    // The proxy let through a request with the credentials that CredentialsFor gave last for it,
    // so that they may be kept.
    virtual void Accepted(const std::string& proxy) = 0;
};
