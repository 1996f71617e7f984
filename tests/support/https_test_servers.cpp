/*
 * Finds a running test server by its kind in a ports file, read afresh on each call, and builds
 * the URLs and the expected body for it.
 */
#include "tests/support/https_test_servers.h"

#include <fstream>
#include <stdexcept>

namespace test_support {

std::uint16_t HttpsTestPort(std::string_view kind) {
    std::ifstream ports(TRVKAU_HTTPS_TEST_PORTS_FILE);
    std::string listedKind;
    unsigned port = 0;
    while (ports >> listedKind >> port) {
        if (listedKind == kind) {
            return static_cast<std::uint16_t>(port);
        }
    }
    throw std::runtime_error("no HTTPS test server of the kind " + std::string(kind) + " in " +
                             TRVKAU_HTTPS_TEST_PORTS_FILE +
                             " (the tests that need it require the CTest fixture \"https\")");
}

std::string HttpsTestUrl(std::string_view kind, std::string_view target) {
    return "https://" + std::string(kHttpsTestHost) + ":" + std::to_string(HttpsTestPort(kind)) +
           std::string(target);
}

std::string HttpsTestBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // A period of 251 does not divide block sizes such as 16384, so a lost or repeated block
        // shifts the pattern and shows.
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

} // namespace test_support
