/*
 * Compares the output of platform::QuoteArgument with the exact text expected for a command line.
 * The result is wrapped in quotes in every row, even where no blank requires it, so an empty
 * argument survives as a pair of quotes.
 */
#include "platform/argument_quoting.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct QuotingCase {
    const char* name;
    const char* argument;
    const char* quoted;
};

void PrintTo(const QuotingCase& c, std::ostream* out) {
    *out << c.name;
}

class QuoteArgumentTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(QuoteArgumentTest, EscapesOnlyWhatTheArgumentRulesRead) {
    EXPECT_EQ(platform::QuoteArgument(GetParam().argument), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, QuoteArgumentTest,
    testing::Values(
        QuotingCase{"Empty", "", R"("")"},
        QuotingCase{"OrdinaryPathAsItIs", R"(C:\Games\Trolvik)", R"("C:\Games\Trolvik")"},
        QuotingCase{"Spaces", R"(C:\Program Files\Trolvik Game)",
                    R"("C:\Program Files\Trolvik Game")"},
        QuotingCase{"DriveRoot", R"(D:\)", R"("D:\\")"},
        QuotingCase{"TwoTrailingBackslashes", R"(D:\dir\\)", R"("D:\dir\\\\")"},
        QuotingCase{"UncPathLeadingBackslashesStay", R"(\\server\share)", R"("\\server\share")"},
        QuotingCase{"EmbeddedQuote", R"(say "hi")", R"("say \"hi\"")"},
        QuotingCase{"BackslashBeforeQuote", R"(a\"b)", R"("a\\\"b")"},
        QuotingCase{"TwoBackslashesBeforeQuote", R"(a\\"b)", R"("a\\\\\"b")"},
        QuotingCase{"QuoteAtTheEnd", R"(a")", R"("a\"")"},
        QuotingCase{"LoneBackslash", R"(\)", R"("\\")"},
        QuotingCase{"NonAsciiUntouched", "C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\",
                    "\"C:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\\\\""}),
    test_support::CaseName());

} // namespace
