/*
 * Checks how SplitSelfUpdateDocument cuts a document at its bars into a name, a number and an
 * address, and that a number field that does not convert raises a ConversionError quoting it.
 */
#include "lookup/self_update_document.h"

#include "platform/exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SplitCase {
    const char* body;
    const char* name;
    std::int32_t number;
    const char* url;
};

TEST(SplitSelfUpdateDocument, TakesNameNumberAndAddress) {
    // A field counts only when a bar closes it, so an address without its closing bar comes back
    // empty; text after the third bar is ignored. Name and address lose the blanks and line ends
    // around them.
    const std::vector<SplitCase> cases = {
        {"1.2|4|http://example/TrolvikAutoUpdate-1.2.zip|", "1.2", 4,
         "http://example/TrolvikAutoUpdate-1.2.zip"},
        {"1.2|4|", "1.2", 4, ""},
        {"1.2|4|http://example/a|", "1.2", 4, "http://example/a"},
        {"1.2|4|http://example/a|ignored|also ignored", "1.2", 4, "http://example/a"},
        {"1.2|4|no closing bar", "1.2", 4, ""},
        {" \t1.2 beta\r\n|  4|\r\n http://example/a \t\r\n|\r\n", "1.2 beta", 4,
         "http://example/a"},
        {"|3||", "", 3, ""},
        {"name|0x10|url|", "name", 16, "url"},
    };
    for (const auto& c : cases) {
        const SelfUpdateInfo info = SplitSelfUpdateDocument(c.body);
        EXPECT_EQ(info.name, c.name) << c.body;
        EXPECT_EQ(info.number, c.number) << c.body;
        EXPECT_EQ(info.url, c.url) << c.body;
    }
}

TEST(SplitSelfUpdateDocument, FailsWhenTheNumberFieldIsNoNumber) {
    // Without a second bar the number field is empty, hence '' for 1.2|4. Spaces may precede the
    // number but not follow it, and a line feed is refused on either side.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "''"},
        {"1.2 4 http://example/a", "''"},
        {"1.2|4", "''"},
        {"1.2|4 |http://example/a|", "'4 '"},
        {"1.2|4\r\n|http://example/a|", "'4\\r\\n'"},
        {"1.2|\n4|http://example/a|", "'\\n4'"},
        {"1.2|four|http://example/a|", "'four'"},
    };
    for (const auto& [body, quoted] : cases) {
        try {
            SplitSelfUpdateDocument(body);
            ADD_FAILURE() << "no error for " << body;
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.Message(), std::string(quoted) + " is not a valid integer value");
        }
    }
}

} // namespace
