#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// The proxy settings of the Internet options, as the system keeps them for the current user.
struct InternetOptions {
    bool autoDetect = false;
    std::string scriptUrl{};
    std::string proxy{};  // "host:port" or "http=...;https=..."
    std::string bypass{}; // "<-loopback>" lets the loopback servers of the tests go through it
};

// Puts options in force in the Wine prefix for as long as the object lives, written where the
// system's Internet options write them (the value DefaultConnectionSettings, which WinHTTP reads),
// and removes the value again when it goes: without it the prefix has no proxy and detection on.
class InternetOptionsInForce {
public:
    explicit InternetOptionsInForce(const InternetOptions& options);
    InternetOptionsInForce(const InternetOptionsInForce&) = delete;
    InternetOptionsInForce& operator=(const InternetOptionsInForce&) = delete;
    InternetOptionsInForce(InternetOptionsInForce&&) = delete;
    InternetOptionsInForce& operator=(InternetOptionsInForce&&) = delete;
    ~InternetOptionsInForce();
};

// The machine's WinHTTP proxy (as "netsh winhttp set proxy" sets it) for as long as the object
// lives; then none again.
class MachineProxyInForce {
public:
    MachineProxyInForce(const std::string& proxy, const std::string& bypass);
    MachineProxyInForce(const MachineProxyInForce&) = delete;
    MachineProxyInForce& operator=(const MachineProxyInForce&) = delete;
    MachineProxyInForce(MachineProxyInForce&&) = delete;
    MachineProxyInForce& operator=(MachineProxyInForce&&) = delete;
    ~MachineProxyInForce();
};

// Removes the value if a test before left it.
void RemoveInternetOptions();

// The loopback ports of the squid that the CTest fixture "squid" runs: one that passes everything
// on, one that refuses every tunnel with 403.
std::uint16_t SquidOpenPort();
std::uint16_t SquidRefusingPort();
// The loopback ports of the squids of the fixtures "squid_sign_in" (Basic sign-in: user troll with
// the password secret, user keeper with Qx7-lantern-41) and "squid_ntlm" (NTLM through squid's
// test helper, then Basic).
std::uint16_t SquidBasicPort();
std::uint16_t SquidNtlmPort();
// "127.0.0.1:<port>".
std::string SquidOpenProxy();
std::string SquidRefusingProxy();
std::string SquidBasicProxy();

// Removes what the program keeps in the system's credential store for proxy ("host:port").
void ForgetProxyCredentials(const std::string& proxy);

// Waits up to a few seconds for squid's access log to hold a line that contains text (lines are
// "<local address>:<port> <method> <address> <status>", written once an exchange has ended).
bool SquidLogged(std::string_view text);

} // namespace test_support
