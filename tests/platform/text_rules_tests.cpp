/*
 * Pins down the text helpers at their edges: reading integers, escaping, trimming, comparing
 * prefixes and writing values out. Integer reading has one table of accepted texts and one of
 * refused texts, the latter run through both the throwing and the optional form. The expected
 * error message is itself built with EscapeControlCharacters, so a change there also shows in the
 * refusals.
 */
#include "platform/text_rules.h"

#include "platform/exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>

namespace {

struct IntegerCase {
    const char* text;
    std::int32_t value;
};

// The quotes make leading blanks visible, as in "   987".
void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ToIntegerAccepts : public testing::TestWithParam<IntegerCase> {};

TEST_P(ToIntegerAccepts, GivesTheValue) {
    EXPECT_EQ(text::ToInteger(GetParam().text), GetParam().value);
}

// Hexadecimal texts may use all 32 bits and wrap into the signed range: "$FFFFFFFF" is -1, and the
// sign is applied after that, so "-$FFFFFFFF" is 1. Decimal texts stop at the signed limits.
// Leading zeros do not count towards the size, however many digits there are.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToIntegerAccepts,
    testing::Values(IntegerCase{"0", 0}, IntegerCase{"987", 987}, IntegerCase{"+987", 987},
                    IntegerCase{"-987", -987}, IntegerCase{"   987", 987}, IntegerCase{"  -5", -5},
                    IntegerCase{"007", 7},
                    IntegerCase{"2147483647", std::numeric_limits<std::int32_t>::max()},
                    IntegerCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    IntegerCase{"$ff", 255}, IntegerCase{"$FF", 255}, IntegerCase{"x1A", 26},
                    IntegerCase{"X1a", 26}, IntegerCase{"0x10", 16}, IntegerCase{"0X10", 16},
                    IntegerCase{"-$10", -16}, IntegerCase{"+0x10", 16},
                    IntegerCase{"$7FFFFFFF", 2147483647}, IntegerCase{"$80000000", -2147483647 - 1},
                    IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"-$FFFFFFFF", 1},
                    IntegerCase{"$00000000000000FF", 255}));

class ToIntegerRejects : public testing::TestWithParam<const char*> {};

TEST_P(ToIntegerRejects, WithTheConversionMessage) {
    const std::string input = GetParam();
    try {
        text::ToInteger(input);
        // FAIL returns from the test body, so the optional form below is not tried for a text
        // accepted here.
        FAIL() << "accepted '" << input << "'";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(),
                  "'" + text::EscapeControlCharacters(input) + "' is not a valid integer value");
    }
    EXPECT_FALSE(text::TryToInteger(input).has_value());
}

// Blanks are allowed in front but not behind or after a sign, and a tab is no blank here.
// "$100000000" needs 33 bits, and a prefix without digits is no number.
INSTANTIATE_TEST_SUITE_P(Texts, ToIntegerRejects,
                         testing::Values("", " ", "+", "-", "987 ", "987\r", "987\n", "\t987",
                                         "98 7", "9a", "2147483648", "-2147483649",
                                         "99999999999999999999", "$", "0x", "x", "$100000000",
                                         "$fg", "1.5", "--1", "+-1", "- 1", "r987", "1e3"));

TEST(EscapeControlCharacters, WritesOutEveryControlCharacterAndLeavesTheRest) {
    EXPECT_EQ(text::EscapeControlCharacters("HTTP/1.1 404 Not\rFound\n\tx"),
              "HTTP/1.1 404 Not\\rFound\\n\\tx");
    // The length is given because the text starts with a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(text::EscapeControlCharacters(std::string("\0\x01\x1b\x1f\x7f", 5)),
              "\\x00\\x01\\x1b\\x1f\\x7f");
    // A backslash is not doubled, so escaped text cannot be turned back reliably. Bytes from 0x80
    // up stay, even where they are not valid UTF-8.
    EXPECT_EQ(text::EscapeControlCharacters("C:\\Games \xD0\x98 ~ \x80\xff"),
              "C:\\Games \xD0\x98 ~ \x80\xff");
    EXPECT_EQ(text::EscapeControlCharacters(""), "");
}

TEST(Trim, RemovesEveryControlCharacterAndBlankAtBothEnds) {
    EXPECT_EQ(text::Trim(" \t\r\n name \x01\x1f"), "name");
    EXPECT_EQ(text::Trim("a b"), "a b");
    EXPECT_EQ(text::Trim(" \r\n "), "");
    EXPECT_EQ(text::Trim(""), "");
    // 0x7F is kept here, although EscapeControlCharacters counts it as a control character.
    EXPECT_EQ(text::Trim("\x7f"
                         "x\x7f"),
              "\x7f"
              "x\x7f");
    // As a signed char 0xA0 is negative, so a signed comparison with the blank would wrongly trim
    // it.
    EXPECT_EQ(text::Trim("\xa0x\xa0"), "\xa0x\xa0");
}

TEST(StartsWith, IsCaseSensitive) {
    EXPECT_TRUE(text::StartsWith("Development r987", "Development"));
    EXPECT_FALSE(text::StartsWith("development r987", "Development"));
    EXPECT_FALSE(text::StartsWith("Develop", "Development"));
    EXPECT_TRUE(text::StartsWith("r120 | dev1", "r"));
}

TEST(IgnoringCase, FoldsOnlyTheLettersAToZ) {
    EXPECT_TRUE(text::EqualIgnoringCase("Transfer-Encoding", "transfer-encoding"));
    EXPECT_TRUE(text::EqualIgnoringCase("", ""));
    EXPECT_FALSE(text::EqualIgnoringCase("chunked", "chunked "));
    EXPECT_FALSE(text::EqualIgnoringCase("[", "{")); // 0x5B and 0x7B differ by the case bit
    // These two bytes are a capital and a small letter in Latin-1, and also differ by 0x20 alone.
    EXPECT_FALSE(text::EqualIgnoringCase("\xc4", "\xe4"));
    EXPECT_TRUE(text::StartsWithIgnoringCase("HTTP://host", "http://"));
    EXPECT_FALSE(text::StartsWithIgnoringCase("http:/", "http://"));
}

TEST(ParseDigits, TakesOnlyDigitsOfTheBaseThatFit) {
    EXPECT_EQ(text::ParseDigits<std::uint16_t>("65535"), 65535);
    EXPECT_EQ(text::ParseDigits<std::uint16_t>("00080"), 80);
    EXPECT_EQ(text::ParseDigits<std::uint32_t>("fF", 16), 255U);
    for (const char* refused : {"", "65536", "+1", "-1", " 1", "1 ", "0x10", "1.0"}) {
        EXPECT_EQ(text::ParseDigits<std::uint16_t>(refused), std::nullopt) << '"' << refused << '"';
    }
    // One past the largest 32-bit value is refused, not wrapped to 0.
    EXPECT_EQ(text::ParseDigits<std::uint32_t>("100000000", 16), std::nullopt);
    EXPECT_EQ(text::ParseDigits<std::uint32_t>("g", 16), std::nullopt);
}

TEST(FromInteger, IsPlainDecimal) {
    EXPECT_EQ(text::FromInteger(0), "0");
    EXPECT_EQ(text::FromInteger(-1), "-1");
    EXPECT_EQ(text::FromInteger(987), "987");
    // The smallest value has no positive counterpart in 32 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(text::FromInteger(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(FromBoolean, IsAWord) {
    EXPECT_EQ(text::FromBoolean(true), "True");
    EXPECT_EQ(text::FromBoolean(false), "False");
}

} // namespace
