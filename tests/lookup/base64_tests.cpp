/*
 * Checks the base64 coder in both directions against one table of pairs, and that decoding gives
 * no value for text that breaks the rules of padding, alphabet or leftover bits.
 */
#include "lookup/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    std::string bytes;
    std::string text;
};

// The test vectors of the standard, and bytes above 127, which must not be taken as negative.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xff\xfe\x80", "//6A"},
    {std::string("\0\0", 2), "AAA="},
};

TEST(Base64, EncodesAndDecodesTheStandardsVectors) {
    for (const Vector& vector : kVectors) {
        EXPECT_EQ(EncodeBase64(vector.bytes), vector.text) << vector.text;
        EXPECT_EQ(DecodeBase64(vector.text), vector.bytes) << vector.text;
    }
}

// Zh== differs from Zg== only in the four bits left over after one byte, which must be zero.
TEST(Base64, RefusesTextThatIsNotBase64) {
    for (const char* text : {"Zg=", "Zm9v=", "Zg==Zg==", "Zh==", "Zm9v!", "Zm-v"}) {
        EXPECT_FALSE(DecodeBase64(text).has_value()) << text;
    }
}

} // namespace
