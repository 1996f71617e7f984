#include "lookup/resume_rules.h"

#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Headers = std::vector<std::pair<std::string, std::string>>;

HttpResponseHead Head(std::string statusLine, Headers headers = {}) {
    // "HTTP/1.1 " takes nine characters, so the code is the three after them. It has to be read
    // before the next line moves the text away, and a status line that is too short makes substr
    // or stoi throw.
    const int code = std::stoi(statusLine.substr(9, 3));
    return {std::move(statusLine), code, std::move(headers)};
}

// The quotes are part of the tag and are sent and compared with it.
const std::string kEtag = "\"r987-6291456\"";
const std::string kDate = "Tue, 04 Jun 2024 03:00:00 GMT";

struct ValidatorCase {
    const char* name;
    Headers headers;
    std::string validator;
};

class ValidatorTest : public testing::TestWithParam<ValidatorCase> {};

TEST_P(ValidatorTest, IsWhatIfRangeMayName) {
    EXPECT_EQ(ValidatorOf(Head("HTTP/1.1 200 OK", GetParam().headers)), GetParam().validator);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ValidatorTest,
    testing::Values(
        ValidatorCase{"StrongEtag", {{"ETag", kEtag}, {"Last-Modified", kDate}}, kEtag},
        ValidatorCase{"DateWithoutEtag", {{"last-modified", kDate}}, kDate},
        ValidatorCase{"Neither", {{"Content-Length", "5"}}, ""},
        // A weak tag cannot be named, and a date may not stand in for the tag the server gave.
        ValidatorCase{"WeakEtag", {{"ETag", "W/" + kEtag}, {"Last-Modified", kDate}}, ""},
        ValidatorCase{"UnquotedEtag", {{"ETag", "r987"}}, ""},
        ValidatorCase{"TwoEtags", {{"ETag", kEtag}, {"ETag", "\"other\""}}, ""},
        ValidatorCase{"EtagWithAQuoteInside", {{"ETag", "\"a\"b\""}}, ""},
        ValidatorCase{"ControlCharacter", {{"Last-Modified", "Tue,\r04 Jun"}}, ""},
        ValidatorCase{"ControlCharacterInAnEtag", {{"ETag", "\"r9\x01\""}}, ""},
        ValidatorCase{
            "DateOfAnOlderForm", {{"Last-Modified", "Tuesday, 04-Jun-24 03:00:00 GMT"}}, ""},
        ValidatorCase{"DateWithoutItsZone", {{"Last-Modified", "Tue, 04 Jun 2024 03:00:00"}}, ""},
        ValidatorCase{"NoDate", {{"Last-Modified", "yesterday"}}, ""}),
    test_support::CaseName());

struct ContentRangeCase {
    const char* name;
    std::string value;
    std::optional<ContentRange> range;
};

class ContentRangeTest : public testing::TestWithParam<ContentRangeCase> {};

TEST_P(ContentRangeTest, ReadsOnlyAWholeByteRange) {
    EXPECT_EQ(ParseContentRange(GetParam().value), GetParam().range);
}

// Both ends of a range are included: 4194304-6291455 is 2097152 bytes, and with a total of 20 the
// last valid position is 19, so 0-20/20 fails. An unknown total is accepted here and left for the
// judging step to refuse. The total in Huge does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, ContentRangeTest,
    testing::Values(ContentRangeCase{"Rest", "bytes 4194304-6291455/6291456",
                                     ContentRange{4194304, 6291455, 6291456}},
                    ContentRangeCase{"UnknownTotal", "bytes 0-9/*",
                                     ContentRange{0, 9, std::nullopt}},
                    ContentRangeCase{"UnitInCapitals", "BYTES 1-1/2", ContentRange{1, 1, 2}},
                    ContentRangeCase{"Unsatisfied", "bytes */6291456", std::nullopt},
                    ContentRangeCase{"LastBeforeFirst", "bytes 9-1/20", std::nullopt},
                    ContentRangeCase{"LastPastTheTotal", "bytes 0-20/20", std::nullopt},
                    ContentRangeCase{"OtherUnit", "items 0-1/2", std::nullopt},
                    ContentRangeCase{"Signs", "bytes -1-5/9", std::nullopt},
                    ContentRangeCase{"NoTotal", "bytes 0-1", std::nullopt},
                    ContentRangeCase{"Huge", "bytes 0-1/99999999999999999999", std::nullopt}),
    test_support::CaseName());

// What the answer to a request for the bytes from 4194304 on, of 6291456, comes to.
enum class Verdict { Continue, StartOver, Refused, Status };

struct AnswerCase {
    const char* name;
    HttpResponseHead head;
    Verdict verdict;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

// An exception of another type is not caught and fails the test.
Verdict Judge(const HttpResponseHead& head, const ResumePoint& point) {
    try {
        return JudgeResumedAnswer(head, point) == ResumedAnswer::Continue ? Verdict::Continue
                                                                          : Verdict::StartOver;
    } catch (const ResumeRefusedError&) {
        return Verdict::Refused;
    } catch (const HttpStatusError&) {
        return Verdict::Status;
    }
}

// Resumable in every respect: bytes are kept, a strong tag names the package and the known total
// is larger than what is kept.
const ResumePoint kPoint{.kept = 4194304, .validator = kEtag, .total = 6291456};

HttpResponseHead Partial(std::string range, Headers more = {}) {
    // Added to the headers passed in, not put in their place, so a case can end up with two
    // Content-Range headers by giving one itself.
    more.emplace_back("Content-Range", std::move(range));
    return Head("HTTP/1.1 206 Partial Content", std::move(more));
}

class ResumedAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ResumedAnswerTest, ContinuesStartsOverOrGivesUp) {
    EXPECT_EQ(Judge(GetParam().head, kPoint), GetParam().verdict);
}

// To continue, a 206 needs exactly one Content-Range that starts at the kept byte, ends at the
// last one and names the same total. An ETag may be absent, but one that differs is refused.
// AnotherTotal is consistent in itself, since 7000000 is the last byte of 7000001, and fails only
// because the total is not 6291456. A plain 200 means starting over, unless it carries a Location.
INSTANTIATE_TEST_SUITE_P(
    Answers, ResumedAnswerTest,
    testing::Values(
        AnswerCase{"TheRest", Partial("bytes 4194304-6291455/6291456"), Verdict::Continue},
        AnswerCase{"TheRestOfTheSamePackage",
                   Partial("bytes 4194304-6291455/6291456", {{"ETag", kEtag}}), Verdict::Continue},
        // The server ignored the range, or the package changed and If-Range made it send all.
        AnswerCase{"WholePackage", Head("HTTP/1.1 200 OK", {{"ETag", "\"new\""}}),
                   Verdict::StartOver},
        AnswerCase{"PartOfAnotherPackage",
                   Partial("bytes 4194304-6291455/6291456", {{"ETag", "\"new\""}}),
                   Verdict::Refused},
        AnswerCase{"StartsElsewhere", Partial("bytes 0-6291455/6291456"), Verdict::Refused},
        AnswerCase{"AnotherTotal", Partial("bytes 4194304-7000000/7000001"), Verdict::Refused},
        AnswerCase{"EndsBeforeTheEnd", Partial("bytes 4194304-5000000/6291456"), Verdict::Refused},
        AnswerCase{"TotalUnknown", Partial("bytes 4194304-6291455/*"), Verdict::Refused},
        AnswerCase{"NoContentRange", Head("HTTP/1.1 206 Partial Content"), Verdict::Refused},
        AnswerCase{"TwoContentRanges",
                   Partial("bytes 4194304-6291455/6291456",
                           {{"Content-Range", "bytes 4194304-6291455/6291456"}}),
                   Verdict::Refused},
        AnswerCase{"PreconditionFailed", Head("HTTP/1.1 412 Precondition Failed"),
                   Verdict::Refused},
        AnswerCase{"RangeNotSatisfiable",
                   Head("HTTP/1.1 416 Range Not Satisfiable", {{"Content-Range", "bytes */100"}}),
                   Verdict::Refused},
        AnswerCase{"NotFound", Head("HTTP/1.1 404 Not Found"), Verdict::Status},
        AnswerCase{"ServerError", Head("HTTP/1.1 503 Service Unavailable"), Verdict::Status},
        AnswerCase{"Redirection", Head("HTTP/1.1 302 Found", {{"Location", "/elsewhere"}}),
                   Verdict::Status},
        AnswerCase{"WholePackageWithLocation", Head("HTTP/1.1 200 OK", {{"Location", "/x"}}),
                   Verdict::Status},
        AnswerCase{"OtherSuccess", Head("HTTP/1.1 203 Non-Authoritative Information"),
                   Verdict::Status}),
    test_support::CaseName());

// The message of the refusal of head; "accepted" when it is not refused.
std::string RefusalOf(const HttpResponseHead& head) {
    try {
        (void)JudgeResumedAnswer(head, kPoint);
        return "accepted";
    } catch (const ResumeRefusedError& error) {
        return error.Message();
    }
}

TEST(ResumedAnswerMessages, SayWhatDoesNotFit) {
    EXPECT_EQ(RefusalOf(Partial("bytes 0-6291455/6291456")),
              "The server's answer does not continue the download at byte 4194304 of 6291456: "
              "Content-Range \"bytes 0-6291455/6291456\"");
    EXPECT_EQ(RefusalOf(Head("HTTP/1.1 412 Precondition Failed")),
              "The package on the server has changed since the download began (HTTP/1.1 412 "
              "Precondition Failed)");
}

// The server's texts reach the run log: their control characters are written out.
TEST(ResumedAnswerMessages, WriteOutTheServersControlCharacters) {
    EXPECT_EQ(RefusalOf(Partial("bytes 4194304-6291455/6291457\r\n")),
              "The server's answer does not continue the download at byte 4194304 of 6291456: "
              "Content-Range \"bytes 4194304-6291455/6291457\\r\\n\"");
    EXPECT_EQ(RefusalOf(Head("HTTP/1.1 416 Range Not Satisfiable\r")),
              "The package on the server has changed since the download began (HTTP/1.1 416 "
              "Range Not Satisfiable\\r)");
}

TEST(CanResume, NeedsBytesAValidatorAndALargerKnownTotal) {
    EXPECT_TRUE(CanResume(kPoint));
    // Each point lacks one condition only. In the last, all 10 of 10 bytes are there, so no range
    // is left to ask for.
    for (const ResumePoint& point :
         {ResumePoint{.kept = 0, .validator = kEtag, .total = 10},
          ResumePoint{.kept = 5, .validator = "", .total = 10},
          ResumePoint{.kept = 5, .validator = kEtag, .total = std::nullopt},
          ResumePoint{.kept = 10, .validator = kEtag, .total = 10}}) {
        EXPECT_FALSE(CanResume(point)) << point.kept << " " << point.validator;
    }
}

// Only a lost connection and a timeout count as interruptions. For the other errors the result is
// empty, because the server did answer and what it sent was wrong or unwelcome.
TEST(InterruptionOf, TellsBrokenTransfersFromOtherFailures) {
    EXPECT_EQ(InterruptionOf(ConnectionError("Connection closed before the whole body arrived")),
              Interruption::ConnectionLost);
    EXPECT_EQ(InterruptionOf(NetworkTimeoutError("Timed out waiting for 127.0.0.1:80")),
              Interruption::Stalled);
    EXPECT_EQ(InterruptionOf(HttpStatusError("HTTP/1.1 500 Internal Server Error", 500)),
              std::nullopt);
    EXPECT_EQ(InterruptionOf(MalformedResponseError("Invalid chunk size in the response")),
              std::nullopt);
    EXPECT_EQ(InterruptionOf(DamagedPackageError("The answer is not a whole zip archive")),
              std::nullopt);
    EXPECT_EQ(InterruptionOf(ResumeRefusedError("changed")), std::nullopt);
}

// added is what the broken attempt brought in, and retriesDone counts the retries already made.
struct PlanCase {
    const char* name;
    ResumePoint point;
    std::uint64_t added;
    std::size_t retriesDone;
    RetryPlan plan;
};

class RetryPlanTest : public testing::TestWithParam<PlanCase> {};

// The waits are also the budget: the number of retries done picks the next wait, and their count
// is the most retries allowed.
constexpr std::array<std::chrono::milliseconds, 3> kWaits{1s, 2s, 4s};

TEST_P(RetryPlanTest, RetriesOnlyAfterNewBytesWhileWaitsRemain) {
    const PlanCase& c = GetParam();
    EXPECT_EQ(PlanAfterBreak(c.point, c.added, c.retriesDone, kWaits), c.plan);
}

const ResumePoint kNoValidator{.kept = 4194304, .validator = "", .total = 6291456};

// With two retries done the wait is the third, 4 s; with three done none is left and the plan
// stays empty. NothingAdded still has waits left but gives up because the last attempt brought no
// byte, whereas a single new byte is enough in SecondBreak. Without a validator the retry goes
// ahead but fetches the package from the beginning.
INSTANTIATE_TEST_SUITE_P(
    Breaks, RetryPlanTest,
    testing::Values(
        PlanCase{"FirstBreak", kPoint, 4194304, 0, {.retry = true, .resume = true, .wait = 1s}},
        PlanCase{"SecondBreak", kPoint, 1, 1, {.retry = true, .resume = true, .wait = 2s}},
        PlanCase{"LastRetry", kPoint, 1, 2, {.retry = true, .resume = true, .wait = 4s}},
        PlanCase{"NoRetryLeft", kPoint, 1, 3, {}}, PlanCase{"NothingAdded", kPoint, 0, 1, {}},
        PlanCase{"NoValidatorStartsOver",
                 kNoValidator,
                 4194304,
                 0,
                 {.retry = true, .resume = false, .wait = 1s}}),
    test_support::CaseName());

} // namespace
