/*
 * Puts proxy settings in force for the lifetime of an object and tells tests which local proxies
 * to name in them. One guard serialises its options into a binary registry value of the current
 * user, the other sets the default proxy of WinHTTP; both throw when the write fails and undo the
 * setting in their destructor. The log of the proxy is polled to find out whether a request went
 * through it.
 */
#include "tests/support/proxy_options.h"

#include "tests/support/test_files.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <windows.h>

#include <wincred.h>
#include <winhttp.h>

namespace test_support {

namespace {

constexpr const char* kConnections =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const char* kValue = "DefaultConnectionSettings";

// The flags of the value's head.
constexpr DWORD kDirect = 0x1;
constexpr DWORD kFixedProxy = 0x2;
constexpr DWORD kScript = 0x4;
constexpr DWORD kAutoDetect = 0x8;

// Least significant byte first: 0x46 becomes 46 00 00 00.
void Append(std::vector<unsigned char>& bytes, DWORD value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// The length goes first and no terminator follows, so an empty text still takes four zero bytes
// and a reader finds the next field.
void Append(std::vector<unsigned char>& bytes, const std::string& text) {
    Append(bytes, static_cast<DWORD>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The layout the Internet options write: a version, a counter, the flags, the fixed proxy, its
// bypass list, the script's address, and the state of detection, which no test needs.
std::vector<unsigned char> ConnectionSettings(const InternetOptions& options) {
    std::vector<unsigned char> bytes;
    Append(bytes, 0x46);
    Append(bytes, 1);
    // The direct flag stays set beside the others: a fixed proxy with detection gives 0x1 | 0x2 |
    // 0x8 = 0xB, empty options give 1.
    Append(bytes, kDirect | (options.proxy.empty() ? 0 : kFixedProxy) |
                      (options.scriptUrl.empty() ? 0 : kScript) |
                      (options.autoDetect ? kAutoDetect : 0));
    Append(bytes, options.proxy);
    Append(bytes, options.bypass);
    Append(bytes, options.scriptUrl);
    // With all three texts empty the value is 6 * 4 + 32 = 56 bytes long.
    bytes.resize(bytes.size() + 32, 0);
    return bytes;
}

std::uint16_t Port(const char* digits) {
    return static_cast<std::uint16_t>(std::stoi(digits));
}

} // namespace

InternetOptionsInForce::InternetOptionsInForce(const InternetOptions& options) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the Internet options");
    }
    const std::vector<unsigned char> bytes = ConnectionSettings(options);
    const LSTATUS status =
        RegSetValueExA(key, kValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    // Closed before the status is looked at, so that the throw below leaves no key open.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write the Internet options");
    }
}

InternetOptionsInForce::~InternetOptionsInForce() {
    RemoveInternetOptions();
}

MachineProxyInForce::MachineProxyInForce(const std::string& proxy, const std::string& bypass) {
    // Copying char by char widens ASCII text correctly. The copies are variables of their own
    // because the structure holds pointers to writable text, which must live until the call is
    // over.
    std::wstring wideProxy(proxy.begin(), proxy.end());
    std::wstring wideBypass(bypass.begin(), bypass.end());
    WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NAMED_PROXY, wideProxy.data(), wideBypass.data()};
    if (WinHttpSetDefaultProxyConfiguration(&info) == FALSE) {
        throw std::runtime_error("cannot set the machine's proxy");
    }
}

MachineProxyInForce::~MachineProxyInForce() {
    // Goes back to no proxy, not to an earlier configuration. The result is ignored, as a
    // destructor cannot report it by throwing.
    WINHTTP_PROXY_INFO none{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    WinHttpSetDefaultProxyConfiguration(&none);
}

void RemoveInternetOptions() {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kConnections, kValue);
}

std::uint16_t SquidOpenPort() {
    return Port(TRVKAU_SQUID_OPEN_PORT);
}

std::uint16_t SquidRefusingPort() {
    return Port(TRVKAU_SQUID_REFUSING_PORT);
}

std::uint16_t SquidBasicPort() {
    return Port(TRVKAU_SQUID_BASIC_PORT);
}

std::uint16_t SquidNtlmPort() {
    return Port(TRVKAU_SQUID_NTLM_PORT);
}

std::string SquidOpenProxy() {
    return "127.0.0.1:" + std::to_string(SquidOpenPort());
}

std::string SquidRefusingProxy() {
    return "127.0.0.1:" + std::to_string(SquidRefusingPort());
}

std::string SquidBasicProxy() {
    return "127.0.0.1:" + std::to_string(SquidBasicPort());
}

bool SquidLogged(std::string_view text) {
    // The proxy may write its log line after the request is over, so the file is read afresh about
    // every 50 ms for up to five seconds. The search comes before the time check, so the last
    // round still looks once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        std::string log;
        try {
            log = ReadFileBytes(TRVKAU_SQUID_ACCESS_LOG);
        } catch (const std::exception&) {
            // Not written yet.
        }
        if (log.find(text) != std::string::npos) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void ForgetProxyCredentials(const std::string& proxy) {
    const std::string target = "TrolvikAutoUpdate proxy " + proxy;
    const std::wstring wide(target.begin(), target.end());
    // The result is ignored: having no stored credentials is as good as deleting them.
    CredDeleteW(wide.c_str(), CRED_TYPE_GENERIC, 0);
}

} // namespace test_support
