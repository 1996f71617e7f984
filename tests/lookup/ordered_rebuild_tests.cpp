/*
 * Plays pieces of a server's package into an OrderedRebuild in different orders and checks what
 * comes out. The plan of cache and server steps is fixed; a case supplies only the deliveries and
 * the result expected. After the last delivery the test asks for the cache copies that follow,
 * then compares the bytes collected, the count written, the server ranges still open and the
 * verdict on wholeness.
 */
#include "lookup/ordered_rebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The package "ccSSSccSS": copies from the cache as 'c', the server's bytes as given.
const std::vector<RebuildStep> kSteps{
    {.from = RebuildStep::From::Cache, .target = {0, 2}, .source = 0, .sourceOffset = 0},
    {.from = RebuildStep::From::Server, .target = {2, 3}, .source = 0, .sourceOffset = 0},
    {.from = RebuildStep::From::Cache, .target = {5, 2}, .source = 0, .sourceOffset = 0},
    {.from = RebuildStep::From::Server, .target = {7, 2}, .source = 0, .sourceOffset = 0},
};
const std::string kServer = "..012..34"; // the server's package, where it differs from 'c'

class Collected : public RebuildOutput {
public:
    void Copy(const RebuildStep& step) override {
        // Only the target's length matters here: a copy of {5, 2} adds "cc", so cached bytes stand
        // apart from the server's digits and dots.
        bytes += std::string(static_cast<std::size_t>(step.target.length), 'c');
    }
    void Write(std::string_view piece) override { bytes += piece; }

    std::string bytes;
};

struct Delivery {
    std::uint64_t offset;
    std::size_t length;
};

struct OrderCase {
    const char* name;
    std::vector<Delivery> deliveries; // pieces of kServer, in the order they come
    std::string written;
    // Offset and length of what is left. A step written in part leaves only its rest: {2, 3} with
    // "01" written leaves {4, 1}.
    std::vector<ByteRange> unwritten; // of the server's steps
};

class OrderedRebuildTest : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderedRebuildTest, WritesOnlyTheNextBytesAndTellsWhatIsLeft) {
    Collected output;
    OrderedRebuild rebuild(kSteps, output);
    for (const Delivery& delivery : GetParam().deliveries) {
        // Offsets count from the start of the package, so {3, 2} cuts "12" out of kServer. The
        // result is dropped because the cases judge the final output alone.
        static_cast<void>(rebuild.Receive(
            delivery.offset, std::string_view(kServer).substr(delivery.offset, delivery.length)));
    }
    rebuild.CopyWhatFollows();
    EXPECT_EQ(output.bytes, GetParam().written);
    EXPECT_EQ(rebuild.Written(), GetParam().written.size());
    const std::vector<ByteRange> server{{2, 3}, {7, 2}};
    EXPECT_EQ(rebuild.Unwritten(server), GetParam().unwritten);
    EXPECT_EQ(rebuild.Whole(), GetParam().written.size() == kServer.size());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OrderedRebuildTest,
    testing::Values(
        OrderCase{"Nothing", {}, "cc", {{2, 3}, {7, 2}}},
        OrderCase{"InOrder", {{2, 3}, {7, 2}}, "cc012cc34", {}},
        // A server that merges close ranges sends the bytes between: those come from the cache.
        OrderCase{"MergedWithTheGap", {{2, 7}}, "cc012cc34", {}},
        OrderCase{"InPieces", {{2, 1}, {3, 1}, {4, 1}, {7, 1}, {8, 1}}, "cc012cc34", {}},
        OrderCase{"AgainAndOverlapping", {{2, 2}, {2, 1}, {3, 2}}, "cc012cc", {{7, 2}}},
        OrderCase{"LaterPartFirstIsDropped", {{7, 2}, {2, 3}}, "cc012cc", {{7, 2}}},
        OrderCase{"GapAhead", {{3, 2}}, "cc", {{2, 3}, {7, 2}}},
        OrderCase{"CutShort", {{2, 2}}, "cc01", {{4, 1}, {7, 2}}}),
    [](const testing::TestParamInfo<OrderCase>& order) { return order.param.name; });

} // namespace
