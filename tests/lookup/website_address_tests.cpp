/*
 * Checks the choice between an address received as a body and a fallback: WebsiteAddress returns
 * the body unchanged if it is a well-formed http or https address, and kDefault otherwise. The
 * whole body has to qualify; nothing is trimmed or repaired, so a trailing line break is enough to
 * lose it.
 */
#include "lookup/website_address.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kDefault = "http://forum.example/thread";

struct AddressCase {
    const char* name;
    std::string body;
    std::string opened;
};

class WebsiteAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(WebsiteAddressTest, TakesTheBodyOnlyWhenItIsAWellFormedWebAddress) {
    EXPECT_EQ(WebsiteAddress(GetParam().body, kDefault), GetParam().opened);
}

// The scheme may be in capitals, and a quote may appear as %22 but not as itself. NulInside passes
// the length 19 (17 characters, the NUL and the x), because a string built from the literal alone
// would stop at the NUL and leave an acceptable address.
const AddressCase kAddressCases[] = {
    {"Http", "http://trolvik.example/page", "http://trolvik.example/page"},
    {"Https", "https://trolvik.example/", "https://trolvik.example/"},
    {"SchemeInCapitals", "HTTPS://trolvik.example/", "HTTPS://trolvik.example/"},
    {"QueryAndFragment", "https://t.example/a?b=1&c=%22#d", "https://t.example/a?b=1&c=%22#d"},
    {"Empty", "", kDefault},
    {"SchemeOnly", "http://", kDefault},
    {"OneSlash", "http:/trolvik.example/", kDefault},
    {"OtherScheme", "ftp://trolvik.example/", kDefault},
    {"FileScheme", "file://C:/Windows/System32/calc.exe", kDefault},
    {"LocalPath", "C:\\Windows\\System32\\calc.exe", kDefault},
    {"ProgramName", "calc.exe", kDefault},
    {"SchemeNotAtTheStart", " http://trolvik.example/", kDefault},
    {"TrailingLineBreak", "http://trolvik.example/\r\n", kDefault},
    {"SpaceInside", "http://trolvik.example/a b", kDefault},
    {"TabInside", "http://trolvik.example/\ta", kDefault},
    {"DoubleQuoteEndsTheArgument", "http://trolvik.example/\" --x", kDefault},
    {"NulInside", std::string("http://t.example/\0x", 19), kDefault},
    {"Delete", "http://trolvik.example/\x7f", kDefault},
    {"ErrorPage", "<html><body>404 Not Found</body></html>", kDefault},
};

INSTANTIATE_TEST_SUITE_P(Bodies, WebsiteAddressTest, testing::ValuesIn(kAddressCases),
                         test_support::CaseName());

} // namespace
