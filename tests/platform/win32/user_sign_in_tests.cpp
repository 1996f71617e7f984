/*
 * Checks that an NTLM sign-in opens with its negotiate message and that an unknown package name
 * throws.
 */
#include "platform/user_sign_in.h"

#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UserSignIn, NtlmStartsWithANegotiateMessage) {
    platform::UserSignIn signIn("NTLM", "127.0.0.1");
    const std::string token = signIn.NextToken({});
    ASSERT_GE(token.size(), 12U);
    // Signature, then message type 1 in little-endian order; the explicit length keeps the
    // literal's zero bytes.
    EXPECT_EQ(token.substr(0, 12), std::string("NTLMSSP\0\1\0\0\0", 12));
    EXPECT_FALSE(signIn.Complete());
}

TEST(UserSignIn, UnknownPackageFails) {
    EXPECT_THROW(platform::UserSignIn("NoSuchPackage", "127.0.0.1"), SystemError);
}

} // namespace
