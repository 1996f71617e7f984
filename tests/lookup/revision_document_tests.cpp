/*
 * Runs one table of document bodies through RevisionFromDocument, comparing the returned number
 * where a row has a revision and the ConversionError message where it has none.
 */
#include "lookup/revision_document.h"

#include "platform/exception.h"

#include <gtest/gtest.h>

#include <vector>

#include <optional>
#include <string>

namespace {

struct RevisionCase {
    std::string body;
    std::optional<std::int32_t> revision; // nothing: the conversion fails
    std::string message;
};

TEST(RevisionFromDocument, ReadsTheNumberBeforeTheFirstLineFeed) {
    // Spaces before the number pass, but whatever follows it up to the line feed stays in the
    // converted text and fails it. $3DB is hexadecimal: 3*256 + 13*16 + 11 = 987. Without a line
    // feed even a bare 987 fails as empty text.
    const std::vector<RevisionCase> cases = {
        {"987\n", 987, ""},
        {"987\nsecond line\r\nthird\n", 987, ""},
        {"   987\n", 987, ""},
        {"-5\n", -5, ""},
        {"$3DB\n", 987, ""},
        {"987\r\n", std::nullopt, "'987\\r' is not a valid integer value"},
        {"987 \n", std::nullopt, "'987 ' is not a valid integer value"},
        {"987", std::nullopt, "'' is not a valid integer value"},
        {"", std::nullopt, "'' is not a valid integer value"},
        {"\n987\n", std::nullopt, "'' is not a valid integer value"},
        {"r987\n", std::nullopt, "'r987' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        if (c.revision) {
            EXPECT_EQ(RevisionFromDocument(c.body), *c.revision) << c.body;
            continue;
        }
        try {
            RevisionFromDocument(c.body);
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

} // namespace
