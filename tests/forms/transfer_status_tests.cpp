/*
 * Checks the texts and the bar position that describe a download: the line for a running transfer,
 * the progress position and the line shown while waiting to retry. The functions get every value
 * as an argument, even the current time, so no case needs a network or a real wait.
 */
#include "forms/transfer_status.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    const char* name;
    std::uint64_t received;
    std::optional<std::uint64_t> total;
    double bytesPerSecond;
    std::string line;
    // Last and defaulted, so that rows without it can leave it out. Its presence alone changes the
    // wording: a present 0 still gives "(0.0 MB already here)".
    std::optional<std::uint64_t> alreadyHere{};
};

class TransferStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(TransferStatusTest, ShowsArrivedTotalAndSpeedInMegabytes) {
    const StatusCase& c = GetParam();
    EXPECT_EQ(DescribeTransfer(c.received, c.total, c.bytesPerSecond, c.alreadyHere), c.line);
}

const StatusCase kStatusCases[] = {
    {"Example", 12'345'678, 48'000'000, 4'100'000, "12.3 of 48.0 MB, 4.1 MB/s"},
    {"Start", 0, 48'000'000, 0, "0.0 of 48.0 MB, 0.0 MB/s"},
    {"UnknownTotal", 12'345'678, std::nullopt, 4'100'000, "12.3 MB, 4.1 MB/s"},
    {"RoundsToOneDecimal", 949'999, 2'000'000, 60'000, "0.9 of 2.0 MB, 0.1 MB/s"},
    {"Gigabytes", 2'500'000'000, 5'000'000'000, 110'000'000, "2500.0 of 5000.0 MB, 110.0 MB/s"},
    {"RebuiltFromTheCache", 6'200'000, 7'000'000, 4'100'000,
     "6.2 MB of 7.0 MB (288 MB already here), 4.1 MB/s", 288'000'000},
    {"LittleAlreadyHere", 1'000'000, 2'000'000, 0,
     "1.0 MB of 2.0 MB (0.3 MB already here), 0.0 MB/s", 300'000},
    {"NothingAlreadyHere", 0, 2'000'000, 0, "0.0 MB of 2.0 MB (0.0 MB already here), 0.0 MB/s", 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, TransferStatusTest, testing::ValuesIn(kStatusCases),
                         test_support::CaseName());

TEST(ProgressPositionTest, RunsFromZeroToTheFullRangeAndNeverPast) {
    EXPECT_EQ(ProgressPosition(0, 1000), 0);
    EXPECT_EQ(ProgressPosition(500, 1000), kProgressRange / 2);
    EXPECT_EQ(ProgressPosition(1000, 1000), kProgressRange);
    EXPECT_EQ(ProgressPosition(1500, 1000), kProgressRange);
    // An empty total counts as complete, so it must not reach a division.
    EXPECT_EQ(ProgressPosition(0, 0), kProgressRange);
    // The position rounds down: one missing byte in five billion keeps the bar a step short of
    // full.
    EXPECT_EQ(ProgressPosition(4'999'999'999, 5'000'000'000), kProgressRange - 1);
}

// While the download waits to try again, the line says why and counts the seconds down.
TEST(RetryWaitLineTest, SaysWhyAndCountsDownToTheNextAttempt) {
    using namespace std::chrono_literals;
    const TransferProgress::Clock::time_point now{};
    const TransferProgress::RetryWait lost{
        .reason = Interruption::ConnectionLost, .until = now + 2s, .retry = 2, .retries = 3};
    EXPECT_EQ(DescribeRetryWait(lost, now), "Connection lost, trying again in 2 s (2 of 3)");
    // Remaining time rounds up, so 1999 ms still reads as 2 s.
    EXPECT_EQ(DescribeRetryWait(lost, now + 1ms), "Connection lost, trying again in 2 s (2 of 3)");
    EXPECT_EQ(DescribeRetryWait(lost, now + 1s), "Connection lost, trying again in 1 s (2 of 3)");
    // One second past the due time the line still says 1 s, not zero or a negative count.
    EXPECT_EQ(DescribeRetryWait(lost, now + 3s), "Connection lost, trying again in 1 s (2 of 3)");

    const TransferProgress::RetryWait stalled{
        .reason = Interruption::Stalled, .until = now + 4s, .retry = 3, .retries = 3};
    EXPECT_EQ(DescribeRetryWait(stalled, now), "Transfer stalled, trying again in 4 s (3 of 3)");
}

} // namespace
