/*
 * Checks how the answer to a byte range request is judged, and how the parts that arrive are set
 * against the ranges asked. Verdict() turns the outcome of JudgeRangeAnswer, whether a result or
 * an exception, into one line of text, so that a table of response heads can cover both. A second
 * table reads multipart boundaries from content types. The RangeCoverage tests work on
 * Content-Range values alone, without any body: Accept() returns the asked bytes a part brings,
 * and Missing() what must still be requested.
 */
#include "lookup/range_answer.h"

#include "lookup/network_error.h"
#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Ranges = std::vector<ByteRange>;
using testing::HasSubstr;

// The size is also written out in kEtag and in the Content-Range values of the cases, so a change
// here must be made there as well.
constexpr std::uint64_t kSize = 6291456;
const std::string kEtag = "\"r988-6291456\"";

// "HTTP/1.1 " takes 9 characters, so the three from index 9 are the status code: "HTTP/1.1 206
// Partial Content" gives 206. The code is read before the line is moved away.
HttpResponseHead Head(std::string statusLine, Headers headers = {}) {
    const int code = std::stoi(statusLine.substr(9, 3));
    return {std::move(statusLine), code, std::move(headers)};
}

// What the answer to a request for some ranges comes to; "status" and "malformed" for the errors.
std::string Verdict(const HttpResponseHead& head, std::size_t rangesAsked) {
    try {
        const RangeAnswer answer = JudgeRangeAnswer(head, rangesAsked, kSize, kEtag);
        switch (answer.kind) {
        case RangeAnswerKind::OnePart:
            // Reading the range relies on OnePart coming with one. Both ends are inclusive, so
            // "part 100-199" is 100 bytes.
            return "part " + std::to_string(answer.range->first) + "-" +
                   std::to_string(answer.range->last);
        case RangeAnswerKind::Multipart:
            return "multipart " + answer.boundary;
        case RangeAnswerKind::WholeDownload:
            return "whole: " + answer.why;
        case RangeAnswerKind::OneRangePerRequest:
            return "one by one: " + answer.why;
        }
    } catch (const HttpStatusError&) {
        return "status";
    } catch (const MalformedResponseError&) {
        return "malformed";
    }
    // Reached only for a kind the switch does not name; the empty text then fails each case, since
    // no expected verdict is empty.
    return {};
}

struct AnswerCase {
    const char* name;
    HttpResponseHead head;
    std::size_t rangesAsked;
    std::string verdict; // its beginning
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of AnswerCase.
// Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class RangeAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(RangeAnswerTest, SaysHowToReadTheBodyOrWhatToDoInstead) {
    // Matching only the beginning lets a case fix the kind of outcome, as "whole: " does, without
    // tying it to the full wording of the reason.
    EXPECT_THAT(Verdict(GetParam().head, GetParam().rangesAsked),
                testing::StartsWith(GetParam().verdict));
}

const std::string kPartial = "HTTP/1.1 206 Partial Content";

// The number of ranges asked decides several outcomes. Status 416 means the whole download for one
// range but one range per request for two; 400 is a status error for one range and a reason to ask
// singly for 600. A 404 stays an error even with two ranges. An ETag is compared only if present:
// "OnePartForSeveral" has none and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Answers, RangeAnswerTest,
    testing::Values(
        AnswerCase{"OnePart",
                   Head(kPartial, {{"Content-Range", "bytes 100-199/6291456"}, {"ETag", kEtag}}), 1,
                   "part 100-199"},
        // lighttpd merges ranges that lie close into one part without multipart.
        AnswerCase{"OnePartForSeveral", Head(kPartial, {{"Content-Range", "bytes 0-999/6291456"}}),
                   2, "part 0-999"},
        AnswerCase{"Multipart",
                   Head(kPartial,
                        {{"Content-Type", "multipart/byteranges; boundary=00000000000000000001"}}),
                   2, "multipart 00000000000000000001"},
        AnswerCase{"WholePackage", Head("HTTP/1.1 200 OK", {{"ETag", kEtag}}), 3, "whole: "},
        AnswerCase{"Changed", Head("HTTP/1.1 412 Precondition Failed"), 1, "whole: "},
        AnswerCase{"ShorterNow", Head("HTTP/1.1 416 Range Not Satisfiable"), 1, "whole: "},
        AnswerCase{"OtherEtag",
                   Head(kPartial, {{"Content-Range", "bytes 0-9/6291456"}, {"ETag", "\"r989\""}}),
                   1, "whole: the package on the server has changed"},
        AnswerCase{"OtherLength", Head(kPartial, {{"Content-Range", "bytes 0-9/6291457"}}), 1,
                   "whole: the package on the server has changed: it now has 6291457 bytes"},
        AnswerCase{"SeveralRefused", Head("HTTP/1.1 400 Bad Request"), 600,
                   "one by one: the server refused 600 ranges in one request (HTTP/1.1 400"},
        AnswerCase{"SeveralNotSatisfiable", Head("HTTP/1.1 416 Range Not Satisfiable"), 2,
                   "one by one: "},
        AnswerCase{"HeadersTooLarge", Head("HTTP/1.1 431 Request Header Fields Too Large"), 2,
                   "one by one: "},
        AnswerCase{"SeveralNotImplemented", Head("HTTP/1.1 501 Not Implemented"), 2,
                   "one by one: "},
        AnswerCase{"OneRefused", Head("HTTP/1.1 400 Bad Request"), 1, "status"},
        AnswerCase{"NotFound", Head("HTTP/1.1 404 Not Found"), 2, "status"},
        AnswerCase{"Redirected",
                   Head(kPartial, {{"Content-Range", "bytes 0-9/6291456"}, {"Location", "/x"}}), 1,
                   "status"},
        AnswerCase{"NeitherRangeNorParts", Head(kPartial, {{"Content-Type", "application/zip"}}), 2,
                   "malformed"},
        AnswerCase{"UnknownLength", Head(kPartial, {{"Content-Range", "bytes 0-9/*"}}), 1,
                   "whole: "}),
    test_support::CaseName());

struct BoundaryCase {
    const char* name;
    std::string contentType;
    // Holds nullopt where the content type gives no usable boundary.
    std::optional<std::string> boundary;
};

class BoundaryTest : public testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryTest, IsReadFromTheContentType) {
    EXPECT_EQ(ByterangesBoundary(GetParam().contentType), GetParam().boundary);
}

// Type and parameter names match in any case, other parameters are passed over, and quotes are not
// part of the result. RFC 2046 allows at most 70 characters and no space at the end, so 71
// characters and "a " are rejected.
INSTANTIATE_TEST_SUITE_P(
    ContentTypes, BoundaryTest,
    testing::Values(
        BoundaryCase{"Plain", "multipart/byteranges; boundary=3d6b6a416f9b5", "3d6b6a416f9b5"},
        BoundaryCase{"Quoted", "Multipart/ByteRanges;charset=x; BOUNDARY=\"a b:c\"", "a b:c"},
        BoundaryCase{"OtherType", "multipart/mixed; boundary=x", std::nullopt},
        BoundaryCase{"NoBoundary", "multipart/byteranges", std::nullopt},
        BoundaryCase{"EmptyBoundary", "multipart/byteranges; boundary=", std::nullopt},
        BoundaryCase{"TwoBoundaries", "multipart/byteranges; boundary=a; boundary=b", std::nullopt},
        BoundaryCase{"TooLong", "multipart/byteranges; boundary=" + std::string(71, 'x'),
                     std::nullopt},
        BoundaryCase{"LineBreakInside", "multipart/byteranges; boundary=\"a\r\nb\"", std::nullopt},
        BoundaryCase{"EndsInASpace", "multipart/byteranges; boundary=\"a \"", std::nullopt}),
    test_support::CaseName());

// A part is given by its first and last byte, a ByteRange by its offset and length: Part(100, 199)
// covers the same bytes as {100, 100}.
ContentRange Part(std::uint64_t first, std::uint64_t last, std::uint64_t total = kSize) {
    return {first, last, total};
}

TEST(RangeCoverageTest, KeepsTheAskedBytesOfAPartThatMergedSeveralRanges) {
    // The first two ranges are bytes 100-149 and 170-199, so a part of 100-199 covers both and
    // must come back as two pieces, without 150-169.
    RangeCoverage coverage({{100, 50}, {170, 30}, {5000, 10}}, kSize);
    // lighttpd sends the 20 bytes between the first two ranges along.
    EXPECT_EQ(coverage.Accept(Part(100, 199)), (Ranges{{100, 50}, {170, 30}}));
    EXPECT_EQ(coverage.Missing(), (Ranges{{5000, 10}}));
    EXPECT_EQ(coverage.Accept(Part(5000, 5009)), (Ranges{{5000, 10}}));
    EXPECT_EQ(coverage.Missing(), Ranges{});
    // Nothing is missing, so there is no sign of a limit.
    EXPECT_EQ(coverage.ServedRangeLimit(), std::nullopt);
}

TEST(RangeCoverageTest, TellsHowManyRangesTheServerServes) {
    Ranges asked;
    for (std::uint64_t index = 0; index < 12; ++index) {
        asked.push_back({index * 1000, 100});
    }
    RangeCoverage coverage(asked, kSize);
    for (std::uint64_t index = 0; index < 10; ++index) {
        static_cast<void>(coverage.Accept(Part(index * 1000, (index * 1000) + 99)));
    }
    // The first ten of twelve ranges came whole and the last two not at all, which is taken as a
    // server that serves ten per request.
    EXPECT_EQ(coverage.ServedRangeLimit(), 10U);
    EXPECT_EQ(coverage.Missing(), (Ranges{{10000, 100}, {11000, 100}}));
}

TEST(RangeCoverageTest, AsksAgainWhatAMisplacedOrShortPartLeftOut) {
    RangeCoverage coverage({{100, 100}, {1000, 100}}, kSize);
    EXPECT_EQ(coverage.Accept(Part(300, 399)), Ranges{});            // not asked
    EXPECT_EQ(coverage.Accept(Part(100, 199, kSize + 1)), Ranges{}); // of another package
    // Only the overlap counts: of bytes 1050-1149, the asked range 1000-1099 takes the last 50.
    EXPECT_EQ(coverage.Accept(Part(1050, 1149)), (Ranges{{1050, 50}}));
    EXPECT_EQ(coverage.Accept(Part(120, 129)), (Ranges{{120, 10}}));
    // Bytes 120-129 split the first range into 100-119 and 130-199; of the second, 1000-1049 is
    // left.
    EXPECT_EQ(coverage.Missing(), (Ranges{{100, 20}, {130, 70}, {1000, 50}}));
    // Parts did arrive, but neither range is complete, so no limit is derived from them.
    EXPECT_EQ(coverage.ServedRangeLimit(), std::nullopt);
    // Parts in another order, and one again, fill the rest.
    static_cast<void>(coverage.Accept(Part(1000, 1099)));
    static_cast<void>(coverage.Accept(Part(100, 199)));
    // Both parts overlap bytes accepted before, 1050-1099 and 120-129, and that must not disturb
    // the count of what is left.
    EXPECT_EQ(coverage.Missing(), Ranges{});
}

} // namespace
