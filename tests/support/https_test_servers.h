#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// The host name that the loopback HTTPS servers' good certificates are made out for.
inline constexpr std::string_view kHttpsTestHost = "localhost";

// The port of one kind of loopback HTTPS server that the CTest fixture "https" runs for the whole
// test run (tests/support/https/https_test_servers.py lists the kinds and what they answer).
std::uint16_t HttpsTestPort(std::string_view kind);

// "https://localhost:<port of kind>" followed by target.
std::string HttpsTestUrl(std::string_view kind, std::string_view target);

// The body the servers send for "/bytes/<size>".
std::string HttpsTestBytes(std::size_t size);

} // namespace test_support
