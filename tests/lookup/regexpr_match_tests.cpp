/*
 * Pins how RegExprMatch searches a text: it returns whether the pattern occurs and leaves the
 * matched piece, or an empty string, in its last argument. A table covers the choice of match and
 * the meaning of the dot, and further tests cover very long texts and a broken pattern.
 */
#include "lookup/unit_RevisionLookup.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct MatchCase {
    std::string pattern;
    std::string subject;
    bool found;
    std::string match;
};

TEST(RegExprMatchTest, FindsTheLeftmostGreedyMatch) {
    // In "1.2." the group first takes "1." and "2.", finds no digit after them and gives "2."
    // back, so the match is "1.2".
    const std::vector<MatchCase> cases = {
        {"r[0-9]+", "Development r987", true, "r987"},
        {"r[0-9]+", "r12 r987", true, "r12"},
        {"r[0-9]+", "trunk", false, ""},
        {"R[0-9]+", "r987", false, ""},
        {"r[0-9]+-.+", "r1 r2-a-b c", true, "r2-a-b c"},
        {"([0-9]+\\.)*[0-9]+", "v0.6.2-RC1", true, "0.6.2"},
        {"([0-9]+\\.)*[0-9]+", "1.2.", true, "1.2"},
        {"([0-9]+\\.)*[0-9]+", "no digits", false, ""},
        // Every character, line breaks, zero bytes and bytes above 127 included, matches a dot.
        {".", "\n", true, "\n"},
        {"a.c", "a\rc", true, "a\rc"},
        {".+", std::string("x\0\n\xFF", 4), true, std::string("x\0\n\xFF", 4)},
        // Escaped dots and dots in brackets stay full stops.
        {"\\.", "a\nb.c", true, "."},
        {"[.]", "\n", false, ""},
        {"[\\].]+", "\n].x", true, "]."},
        {"[a-z]\\\\.", "a\\\nb", true, "a\\\n"},
    };
    for (const MatchCase& expected : cases) {
        SCOPED_TRACE("pattern \"" + expected.pattern + "\", subject \"" + expected.subject + "\"");
        // Old content shows that a failed search empties the result instead of leaving it alone.
        std::string match = "left over";
        EXPECT_EQ(RegExprMatch(expected.pattern, expected.subject, match), expected.found);
        EXPECT_EQ(match, expected.match);
    }
}

TEST(RegExprMatchTest, MatchesTextsOfAnyLength) {
    // Subjects this long would exhaust the stack of a matcher that recurses once per character.
    const std::string digits(100000, '7');
    std::string dotted;
    for (int i = 0; i < 30000; ++i) {
        dotted += "12.";
    }
    std::string match;

    ASSERT_TRUE(RegExprMatch("r[0-9]+-.+", "Development r5-" + digits, match));
    // The three extra characters are "r5-".
    EXPECT_EQ(match.size(), digits.size() + 3);
    ASSERT_TRUE(RegExprMatch("r[0-9]+", "r" + digits + "M", match));
    EXPECT_EQ(match, "r" + digits);
    EXPECT_FALSE(RegExprMatch("r[0-9]+-.+", "r" + digits, match));
    ASSERT_TRUE(RegExprMatch("([0-9]+\\.)*[0-9]+", dotted, match));
    // The subject is 90000 characters long and ends in a full stop, which the match has to leave
    // out.
    EXPECT_EQ(match, dotted.substr(0, dotted.size() - 1));
}

TEST(RegExprMatchTest, InvalidPatternRaisesTheEngineError) {
    std::string match = "left over";
    EXPECT_THROW(RegExprMatch("r[0-9", "r1", match), std::regex_error);
    // The result is already cleared when the exception leaves the function.
    EXPECT_EQ(match, "");
}

} // namespace
