#include "platform/credential_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <wincred.h>

#include <string>

namespace {

// A target of this test's own, gone again when the test ends.
class CredentialStoreTest : public testing::Test {
protected:
    const std::string target_ =
        "TrolvikAutoUpdate tests " + std::to_string(GetCurrentProcessId()) + " 10.0.0.8:3128";

    void TearDown() override {
        const std::wstring wide(target_.begin(), target_.end());
        CredDeleteW(wide.c_str(), CRED_TYPE_GENERIC, 0);
    }
};

TEST_F(CredentialStoreTest, NothingKeptReadsAsNothing) {
    EXPECT_FALSE(platform::ReadStoredCredential(target_).has_value());
}

TEST_F(CredentialStoreTest, KeepsUtf8NamesAndPasswordsAndReplacesThem) {
    // "Trøll" and a password with a letter outside Latin-1 and a colon.
    platform::WriteStoredCredential(target_, {"Tr\xc3\xb8ll", "p\xc5\x93ss:word"});
    auto kept = platform::ReadStoredCredential(target_);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->userName, "Tr\xc3\xb8ll");
    EXPECT_EQ(kept->password, "p\xc5\x93ss:word");

    platform::WriteStoredCredential(target_, {"other", ""});
    kept = platform::ReadStoredCredential(target_);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->userName, "other");
    EXPECT_EQ(kept->password, "");
}

} // namespace
