// The signature file beside a revision document: one line that says until when it holds, then the
// signature's bytes. Only a line of the one shape, with a time of the calendar, is read.
#include "lookup/document_signature.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TimeCase {
    const char* name;
    std::string text;
    // Seconds since the start of 1970 in UTC, or nothing where the text must be refused.
    std::optional<std::int64_t> seconds;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.name;
}

class UtcTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(UtcTimeTest, ReadsOnlyTimesOfTheCalendar) {
    EXPECT_EQ(ParseUtcTime(GetParam().text), GetParam().seconds);
}

// ANight is 20821 days after the epoch: 20821 * 86400 + 9059 seconds for 02:30:59 gives
// 1798943459. The year 2100 has no leap day, as it divides by 100 but not by 400. In SignInADigit,
// +1 is as wide as a month, so a check of the length alone would let it through to a number parser
// that may accept signs.
INSTANTIATE_TEST_SUITE_P(
    Times, UtcTimeTest,
    testing::Values(TimeCase{"Epoch", "1970-01-01T00:00:00Z", 0},
                    TimeCase{"ANight", "2027-01-03T02:30:59Z", 1798943459},
                    TimeCase{"LeapDay", "2028-02-29T00:00:00Z", 1835395200},
                    TimeCase{"LeapDayOfACommonYear", "2027-02-29T00:00:00Z", std::nullopt},
                    TimeCase{"LeapDayOf2100", "2100-02-29T00:00:00Z", std::nullopt},
                    TimeCase{"Month13", "2027-13-01T00:00:00Z", std::nullopt},
                    TimeCase{"Day0", "2027-01-00T00:00:00Z", std::nullopt},
                    TimeCase{"Hour24", "2027-01-03T24:00:00Z", std::nullopt},
                    TimeCase{"Minute60", "2027-01-03T02:60:00Z", std::nullopt},
                    TimeCase{"LeapSecond", "2027-01-03T23:59:60Z", std::nullopt},
                    TimeCase{"WithoutZone", "2027-01-03T02:30:59", std::nullopt},
                    TimeCase{"OtherZone", "2027-01-03T02:30:59+01:00", std::nullopt},
                    TimeCase{"LowerCase", "2027-01-03t02:30:59z", std::nullopt},
                    TimeCase{"SpaceForT", "2027-01-03 02:30:59Z", std::nullopt},
                    TimeCase{"SignInADigit", "2027-+1-03T02:30:59Z", std::nullopt},
                    TimeCase{"Empty", "", std::nullopt}),
    test_support::CaseName());

// The line feed belongs to the line and to the bytes that are signed.
const std::string kLine = "valid until 2027-01-03T02:30:59Z\n";

struct FileCase {
    const char* name;
    std::string file;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableSignatureTest : public testing::TestWithParam<FileCase> {};

TEST_P(UnreadableSignatureTest, IsNoSignature) {
    EXPECT_EQ(ParseDocumentSignature(GetParam().file), std::nullopt);
}

// NoTime has the right shape throughout, but February has no 30th day, so the file is refused for
// its time alone. LineWithoutItsFeed drops just the last character of kLine, which leaves nothing
// to mark the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSignatureTest,
    testing::Values(FileCase{"Empty", ""}, FileCase{"DerOnly", "0E\x02!"},
                    FileCase{"LineWithoutItsFeed", kLine.substr(0, kLine.size() - 1)},
                    FileCase{"CarriageReturnBeforeTheFeed",
                             "valid until 2027-01-03T02:30:59Z\r\nDER"},
                    FileCase{"OtherWords", "Valid until 2027-01-03T02:30:59Z\nDER"},
                    FileCase{"TwoSpaces", "valid until  2027-01-03T02:30:59Z\nDER"},
                    FileCase{"NoTime", "valid until 2027-02-30T02:30:59Z\nDER"},
                    FileCase{"TimeWithFractions", "valid until 2027-01-03T02:30:59.5Z\nDER"}),
    test_support::CaseName());

TEST(DocumentSignatureTest, SplitsTheLineFromTheSignatureAndSignsTheLineBeforeTheDocument) {
    // The signature holds a line feed and a zero byte itself, so the file must be split at its
    // first line feed and the rest kept by length, not as text that ends at a zero.
    const std::string der("0D\x02 \x01\n\x00", 7);
    const std::optional<DocumentSignature> signature = ParseDocumentSignature(kLine + der);
    ASSERT_TRUE(signature.has_value());
    EXPECT_EQ(*signature, (DocumentSignature{.validUntilText = "2027-01-03T02:30:59Z",
                                             .validUntil = 1798943459,
                                             .signedLine = kLine,
                                             .der = der}));
    // The line is signed together with the document, so a signature does not hold for the same
    // document with another time. The signature's own bytes are not among those signed.
    EXPECT_EQ(SignedDocumentBytes(*signature, "990\n"), kLine + "990\n");
}

} // namespace
