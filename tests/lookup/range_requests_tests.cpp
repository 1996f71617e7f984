/*
 * Checks how byte ranges become Range headers: how they are written, when neighbours are merged,
 * and how they are split over requests. Merging weighs the bytes of a gap against the cost of
 * another part or round trip, while packing keeps to a number of ranges and a header length. Both
 * are tried on the same four ranges in kFour, under different RequestLimits.
 */
#include "lookup/range_requests.h"

#include "tests/support/case_name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Ranges = std::vector<ByteRange>;

// The last byte is offset plus length minus one, so {20, 1} becomes 20-20 and {1000000, 5} ends at
// 1000004.
TEST(RangeHeaderValueTest, NamesTheFirstAndLastByteOfEachRange) {
    EXPECT_EQ(RangeHeaderValue(Ranges{{0, 10}, {20, 1}, {1000000, 5}}),
              "bytes=0-9,20-20,1000000-1000004");
}

struct MergeCase {
    const char* name;
    RequestLimits limits;
    Ranges ranges;
    Ranges merged;
};

class MergeRangesTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeRangesTest, FetchesTheGapsThatCostLessThanTheRangesTheyAdd) {
    EXPECT_EQ(MergeRanges(GetParam().ranges, 100000, GetParam().limits), GetParam().merged);
}

// Gaps of 5, 1000 and 10 bytes.
const Ranges kFour{{0, 10}, {15, 10}, {1025, 10}, {1045, 10}};

// With 20 bytes per part, the gaps of 5 and 10 are worth fetching and the gap of 1000 is not: {0,
// 10} and {15, 10} become {0, 25}. When each range needs its own request at 2000 bytes a round
// trip, even the large gap pays, leaving one range of 1055 bytes. At no cost, nothing is merged.
INSTANTIATE_TEST_SUITE_P(
    Costs, MergeRangesTest,
    testing::Values(
        MergeCase{
            "FreeRequestsAndParts", {.bytesPerRoundTrip = 0, .bytesPerPart = 0}, kFour, kFour},
        MergeCase{"GapsSmallerThanAPart",
                  {.bytesPerRoundTrip = 0, .bytesPerPart = 20},
                  kFour,
                  {{0, 25}, {1025, 30}}},
        // Two ranges a request: merging the two small gaps saves a request, the large gap not.
        MergeCase{"ARequestSaved",
                  {.bytesPerRoundTrip = 100, .bytesPerPart = 0, .maxRangesPerRequest = 2},
                  kFour,
                  {{0, 25}, {1025, 30}}},
        MergeCase{"ARequestWorthTheLargeGap",
                  {.bytesPerRoundTrip = 2000, .bytesPerPart = 0, .maxRangesPerRequest = 1},
                  kFour,
                  {{0, 1055}}},
        // "bytes=" and two ranges of five-digit numbers fit in 30 characters, three do not.
        MergeCase{"TheHeaderLengthLimitsTheRanges",
                  {.bytesPerRoundTrip = 100, .bytesPerPart = 0, .maxRangeHeaderLength = 30},
                  kFour,
                  {{0, 25}, {1025, 30}}},
        MergeCase{"OneRange", {.bytesPerRoundTrip = 100}, Ranges{{5, 5}}, Ranges{{5, 5}}}),
    test_support::CaseName());

struct PackCase {
    const char* name;
    RequestLimits limits;
    std::vector<Ranges> requests;
};

class PackRequestsTest : public testing::TestWithParam<PackCase> {};

TEST_P(PackRequestsTest, KeepsEachRequestWithinTheLimits) {
    const std::vector<std::vector<ByteRange>> requests = PackRequests(kFour, GetParam().limits);
    EXPECT_EQ(requests, GetParam().requests);
    for (const Ranges& request : requests) {
        // A range cannot be split to shorten the header, so a request with a single range may
        // exceed the length limit.
        EXPECT_TRUE(request.size() == 1 ||
                    RangeHeaderValue(request).size() <= GetParam().limits.maxRangeHeaderLength);
    }
}

// At 24 characters the last two ranges also go separately, because "bytes=1025-1034,1045-1054" has
// 25. A limit of 3 is too short for any range, yet each is still sent, alone in its request.
INSTANTIATE_TEST_SUITE_P(
    Limits, PackRequestsTest,
    testing::Values(PackCase{"AllInOne", {}, {kFour}},
                    PackCase{"ByCount",
                             {.maxRangesPerRequest = 3},
                             {{kFour[0], kFour[1], kFour[2]}, {kFour[3]}}},
                    // "bytes=0-9,15-24" is 15 characters, with ",1025-1034" 25.
                    PackCase{"ByLength",
                             {.maxRangeHeaderLength = 24},
                             {{kFour[0], kFour[1]}, {kFour[2]}, {kFour[3]}}},
                    PackCase{"ExactlyTheLength",
                             {.maxRangeHeaderLength = 25},
                             {{kFour[0], kFour[1], kFour[2]}, {kFour[3]}}},
                    PackCase{"ShorterThanOneRange",
                             {.maxRangeHeaderLength = 3},
                             {{kFour[0]}, {kFour[1]}, {kFour[2]}, {kFour[3]}}}),
    test_support::CaseName());

} // namespace
