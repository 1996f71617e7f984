// Package transfers that break on the way, from a loopback server that answers as scripted: each
// ends with the whole package in place, or with a clear error and at most a part kept beside it
// for the next run, never with a part of the package under its name.
#include "lookup/network_error.h"
#include "lookup/transfer_progress.h"
#include "tests/lookup/download_test.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <typeinfo>

namespace {

using test_support::Always;
using test_support::BrokenAfter;
using test_support::Handler;
using test_support::Reply;
using test_support::RestOfPackage;
using test_support::WholePackage;
using test_support::WithRanges;
using test_support::WithRangesBrokenAfter;
using testing::StartsWith;

// The tests' server sends this date as Last-Modified and compares it whole with If-Range, so the
// client has to return it character for character.
const std::string kDate = "Tue, 04 Jun 2024 03:00:00 GMT";
// How the message of a ConnectionError begins when a body ends early. The run log's notes carry
// the same words after the byte counts.
const std::string kCutShort = "Connection closed before the whole body arrived";

// The tag goes into the header as it is given, so a quoted tag has to bring its own quotes.
Reply WholeWithEtag(const std::string& etag) {
    return WholePackage(kPackage, {"ETag: " + etag});
}

// A server whose only validator is the date of the package.
Handler RangedByDate() {
    // The rest is sent only when the request has both a range and exactly this date in If-Range. A
    // request without a range, or with another date, gets the whole package, so bytes of two
    // packages are never joined.
    return [](const std::string& request) {
        const std::vector<std::string> headers{"Last-Modified: " + kDate};
        const std::optional<std::size_t> from = test_support::RangeStart(request);
        return from && test_support::RequestHeader(request, "If-Range") == kDate
                   ? RestOfPackage(kPackage, *from, headers)
                   : WholePackage(kPackage, headers);
    };
}

// Zero times gives an empty text. The case of endless interim answers repeats a head of 25 bytes
// 1000 times, which puts 25000 bytes before the real answer.
std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) {
        repeated += text;
    }
    return repeated;
}

// A null error means the download must succeed and leave the bytes of installed. Otherwise it must
// throw, and installed is not looked at. The ranges and files are checked after either end.
struct BrokenTransferCase {
    const char* name;
    std::vector<Handler> answers;  // to the requests in turn, the last to every later one
    std::vector<long long> ranges; // where each request asked the package to begin, -1 for all
    std::string installed;         // the package in place at the end; empty when it fails
    // Points to a type_info that lives as long as the program, so the table can hold its address.
    const std::type_info* error = nullptr;
    std::string message{}; // how the error's message begins
    // The default suits a success. A failing case has to give its own list: empty when nothing may
    // stay, or kPartKept.
    std::vector<std::string> files = kPackageOnly;
};

// GoogleTest finds this through the namespace of the case type. Without it, a failure would print
// the raw bytes of the struct.
void PrintTo(const BrokenTransferCase& c, std::ostream* out) {
    *out << c.name;
}

// DownloadTest is a test fixture already, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class BrokenTransferTest : public DownloadTest,
                           public testing::WithParamInterface<BrokenTransferCase> {};

// Plays one row of the table: the server answers the requests in turn, and the outcome, the
// requests made and the files left are compared with the row.
TEST_P(BrokenTransferTest, EndsWithTheWholePackageOrAClearError) {
    const BrokenTransferCase& c = GetParam();
    server_.Serve(kTarget, test_support::InTurn(c.answers));
    TransferProgress progress;

    // Only the program's own network errors are caught. An exception of another type leaves the
    // body and GoogleTest reports it as a failure.
    try {
        Download(QuickRetries(), &progress);
        EXPECT_EQ(c.error, nullptr) << "no error";
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both packages, a megabyte
        // each, on a mismatch.
        EXPECT_TRUE(test_support::ReadFileBytes(package_) == c.installed) << "other bytes";
        // The count covers the installed package, not the last answer alone. When the transfer is
        // cut twice, 100000 and 100000 bytes come first, then 848576, and received must be
        // 1048576.
        EXPECT_EQ(progress.Read().received, c.installed.size());
        EXPECT_EQ(progress.Read().total, c.installed.size());
    } catch (const EIdException& error) {
        // Has to be an ASSERT, since the next check dereferences the pointer. An unexpected error
        // leaves the test here, before the ranges and files are compared.
        ASSERT_NE(c.error, nullptr) << error.Message();
        // The error is caught by reference, so typeid gives its dynamic type. The match is exact:
        // an error derived from the expected type fails too.
        EXPECT_EQ(typeid(error), *c.error) << error.Message();
        EXPECT_THAT(error.Message(), StartsWith(c.message));
    }
    // The length of the list checks the number of attempts as well. A download that retried too
    // often or gave up too early fails here even if its end is right.
    EXPECT_EQ(RequestedRanges(), c.ranges);
    EXPECT_EQ(Files(), c.files);
}

// The ranges show when a retry pays. With 1000 new bytes each time, the requests begin at 100000,
// 101000 and 102000 until the three retries are used up; a retry that brings nothing ends the
// download after the second request. Without a validator each of the four attempts begins anew,
// and no part stays. In the chunked case the chunk size 100000 is hexadecimal, 1048576 bytes, of
// which half are sent before the connection ends.
INSTANTIATE_TEST_SUITE_P(
    Transfers, BrokenTransferTest,
    testing::Values(
        // Cut against the announced length, early, halfway and one byte short: the rest follows.
        BrokenTransferCase{
            "CutAfterTheFirstByte",
            {Always(BrokenAfter(WholeWithEtag(kEtag), 1)), WithRanges(kPackage, kEtag)},
            {-1, 1},
            kPackage},
        BrokenTransferCase{
            "CutHalfway",
            {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)), WithRanges(kPackage, kEtag)},
            {-1, kHalf},
            kPackage},
        BrokenTransferCase{
            "CutBeforeTheLastByte",
            {Always(BrokenAfter(WholeWithEtag(kEtag), kSize - 1)), WithRanges(kPackage, kEtag)},
            {-1, static_cast<long long>(kSize) - 1},
            kPackage},
        BrokenTransferCase{
            "ResetHalfway",
            {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf, true)), WithRanges(kPackage, kEtag)},
            {-1, kHalf},
            kPackage},
        BrokenTransferCase{"CutTwiceOnTheWay",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), 100000)),
                            WithRangesBrokenAfter(kPackage, kEtag, 100000),
                            WithRanges(kPackage, kEtag)},
                           {-1, 100000, 200000},
                           kPackage},
        BrokenTransferCase{
            "DateAsTheOnlyValidator",
            {Always(BrokenAfter(WholePackage(kPackage, {"Last-Modified: " + kDate}), kHalf)),
             RangedByDate()},
            {-1, kHalf},
            kPackage},
        // Without a validator, or a length, the part cannot be told to be the same package.
        BrokenTransferCase{
            "NoValidatorStartsOver",
            {Always(BrokenAfter(WholePackage(kPackage), kHalf)), WithRanges(kPackage, "")},
            {-1, -1},
            kPackage},
        BrokenTransferCase{
            "ChunkedBodyStartsOver",
            {Always(Reply::Raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                               "ETag: " +
                               kEtag + "\r\n\r\n100000\r\n" + kPackage.substr(0, kHalf))),
             WithRanges(kPackage, kEtag)},
            {-1, -1},
            kPackage},
        // The server sends the whole package again: it ignored the range, or the package changed.
        BrokenTransferCase{
            "RangeIgnored",
            {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)), Always(WholeWithEtag(kEtag))},
            {-1, kHalf},
            kPackage},
        BrokenTransferCase{"ChangedPackageSentWhole",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                            WithRanges(kNewPackage, "\"r987-2\"")},
                           {-1, kHalf},
                           kNewPackage},
        // Answers that do not continue the part end the download; the part is of no more use.
        BrokenTransferCase{"ChangedPackageRefused",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                            Always(Reply::Raw("HTTP/1.1 412 Precondition Failed\r\n"
                                              "Content-Length: 0\r\n\r\n"))},
                           {-1, kHalf},
                           "",
                           &typeid(ResumeRefusedError),
                           "The package on the server has changed since the download began "
                           "(HTTP/1.1 412 Precondition Failed)",
                           {}},
        BrokenTransferCase{"RangeFromTheStart",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                            Always(RestOfPackage(kPackage, 0, {"ETag: " + kEtag}))},
                           {-1, kHalf},
                           "",
                           &typeid(ResumeRefusedError),
                           "The server's answer does not continue the download at byte 524288 "
                           "of 1048576: Content-Range \"bytes 0-1048575/1048576\"",
                           {}},
        BrokenTransferCase{"RangeOfAnotherLength",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                            Always(RestOfPackage(kNewPackage, kHalf, {"ETag: " + kEtag}))},
                           {-1, kHalf},
                           "",
                           &typeid(ResumeRefusedError),
                           "The server's answer does not continue the download",
                           {}},
        // Every attempt breaks, or a retry brings nothing: the error, and the part kept.
        BrokenTransferCase{"EveryAttemptCut",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), 100000)),
                            WithRangesBrokenAfter(kPackage, kEtag, 1000)},
                           {-1, 100000, 101000, 102000},
                           "",
                           &typeid(ConnectionError),
                           kCutShort,
                           kPartKept},
        BrokenTransferCase{"RetryBringsNothing",
                           {Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                            WithRangesBrokenAfter(kPackage, kEtag, 0)},
                           {-1, kHalf},
                           "",
                           &typeid(ConnectionError),
                           kCutShort,
                           kPartKept},
        BrokenTransferCase{"EveryAttemptCutWithoutValidator",
                           {Always(BrokenAfter(WholePackage(kPackage), kHalf))},
                           {-1, -1, -1, -1},
                           "",
                           &typeid(ConnectionError),
                           kCutShort,
                           {}},
        // Failures before the body are no broken transfers: no retry.
        BrokenTransferCase{"EndlessInterimAnswers",
                           {Always(Reply::Raw(Repeated("HTTP/1.1 100 Continue\r\n\r\n", 1000) +
                                              WholeWithEtag(kEtag).steps[0].bytes))},
                           {-1},
                           "",
                           &typeid(MalformedResponseError),
                           "The server sent more than 16 interim answers",
                           {}},
        BrokenTransferCase{"NotFound",
                           {Always(Reply::Raw("HTTP/1.1 404 Not Found\r\n\r\n"))},
                           {-1},
                           "",
                           &typeid(HttpStatusError),
                           "HTTP/1.1 404 Not Found",
                           {}}),
    test_support::CaseName());

// The second answer adds 1000 bytes to the first half, so the second interruption and resumption
// name byte 525288.
TEST_F(DownloadTest, TellsTheRunLogOfEachRetryAndResumption) {
    server_.Serve(kTarget, test_support::InTurn({Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                                                 WithRangesBrokenAfter(kPackage, kEtag, 1000),
                                                 WithRanges(kPackage, kEtag)}));

    Download(QuickRetries());

    // ElementsAre takes no further notes, so the final success must add none. Each retry takes the
    // next wait in the list, 20 ms and then 40 ms.
    EXPECT_THAT(notes_, testing::ElementsAre("Download interrupted at 524288 of 1048576 bytes: " +
                                                 kCutShort + "; trying again in 20 ms",
                                             "Resuming download at byte 524288",
                                             "Download interrupted at 525288 of 1048576 bytes: " +
                                                 kCutShort + "; trying again in 40 ms",
                                             "Resuming download at byte 525288"));
}

// Bytes that already came are never fetched twice, and the notice counts the whole package.
TEST_F(DownloadTest, FetchesEveryByteOnceAndShowsTheWaitBeforeTheRetry) {
    server_.Serve(kTarget, test_support::InTurn({Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)),
                                                 WithRanges(kPackage, kEtag)}));
    TransferProgress progress;
    // Written by the watcher alone and read here only after the join, so it needs no lock.
    std::optional<TransferProgress::RetryWait> seen;
    // Ends the watcher when no wait was ever seen; without it the join would not return. Both
    // threads use it, so it is atomic.
    std::atomic<bool> done = false;
    std::jthread watcher([&] {
        while (!done && !seen) {
            // The wait shows only while it lasts, so it has to be caught from a second thread
            // while Download blocks this one.
            seen = progress.Read().retryWait;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    DownloadOptions options = QuickRetries();
    // One wait in the list allows one retry. It lasts 500 ms, about a hundred polls of 5 ms, so
    // the watcher has ample time to see it.
    options.retryWaits = {std::chrono::milliseconds(500)};

    Download(options, &progress);
    done = true;
    watcher.join();

    const TransferProgress::Snapshot end = progress.Read();
    // The two answers bring 524288 bytes each, 1048576 together. Had the second one begun at the
    // start again, 1572864 bytes would have come.
    EXPECT_EQ(end.received, kSize);
    EXPECT_EQ(end.arrived, kSize);
    EXPECT_EQ(end.retryWait, std::nullopt);
    // The checks below dereference seen, so the test has to stop here if it is empty.
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->reason, Interruption::ConnectionLost);
    EXPECT_EQ(seen->retry, 1);
    EXPECT_EQ(seen->retries, 1);
}

// Cancel during the wait ends the download at once and leaves nothing, not even a part.
TEST_F(DownloadTest, CancelEndsTheWaitBeforeARetry) {
    server_.Serve(kTarget, Always(BrokenAfter(WholeWithEtag(kEtag), kHalf)));
    TransferProgress progress;
    // Cancels only once the wait shows, so that the cancel falls into the pause and not into the
    // first transfer.
    std::jthread canceller([&progress] {
        while (!progress.Read().retryWait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        progress.Cancel();
    });
    DownloadOptions options = QuickRetries();
    // Far longer than the five seconds allowed below: a download that slept through its wait would
    // fail the time check.
    options.retryWaits = {std::chrono::seconds(30)};

    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Download(options, &progress), TransferCancelled);
    // The time includes the first half of the package and the polling, so the bound is wide, yet
    // well under the wait of 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The same cut with the same tag leaves a part when the retries fail, so it is the cancel that
    // removes it.
    EXPECT_TRUE(Files().empty());
}

// A server that keeps each wait for the next byte short but sends next to nothing: every attempt
// stalls, each resuming where the last one stopped, and the error says so.
TEST_F(DownloadTest, ADripOfBytesIsAStalledTransfer) {
    // The answer is first built whole, so that its status and Content-Range fit the request, and
    // is then cut down to its head and 100 single bytes.
    server_.Serve(kTarget, [](const std::string& request) {
        const Reply answer = test_support::AnswerWithRanges(request, kPackage, kEtag);
        const std::string& bytes = answer.steps[0].bytes;
        // The body begins after the four characters of the blank line. The head and the body have
        // to lie together in the first step for this search to work.
        const std::size_t body = bytes.find("\r\n\r\n") + 4;
        Reply drip{{{std::chrono::milliseconds(0), bytes.substr(0, body)}}};
        // A byte every 100 ms makes about five in each window of 500 ms, far below the floor of
        // 4096, while the drip could go on for 10 seconds.
        for (std::size_t at = body; at < body + 100; ++at) {
            drip.steps.push_back({std::chrono::milliseconds(100), bytes.substr(at, 1)});
        }
        return drip;
    });
    DownloadOptions options = QuickRetries();
    // 4096 bytes in half a second are 8192 a second, which the message gives as 8 KB/s.
    options.limits.floor = {.bytes = 4096, .window = std::chrono::milliseconds(500)};

    try {
        Download(options);
        FAIL() << "the drip was taken for a transfer";
    } catch (const NetworkTimeoutError& error) {
        EXPECT_THAT(error.Message(),
                    testing::MatchesRegex("The transfer from 127.0.0.1:\\d+ "
                                          "stalled: less than 8 KB/s over 500 ms"));
    }
    const std::vector<long long> ranges = RequestedRanges();
    // The first attempt and three retries. It has to be an ASSERT because the checks below index
    // the list.
    ASSERT_EQ(ranges.size(), 4U);
    EXPECT_EQ(ranges[0], -1);
    // The exact starts depend on timing, so only their order is checked. The -1 of the first
    // request sorts before every offset.
    EXPECT_TRUE(std::ranges::is_sorted(ranges)) << testing::PrintToString(ranges);
    // Being sorted would also allow equal starts; this asks that the retries together move the
    // download forward.
    EXPECT_GT(ranges[3], ranges[1]);
    EXPECT_EQ(Files(), kPartKept);
}

} // namespace
