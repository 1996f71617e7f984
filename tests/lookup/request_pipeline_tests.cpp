#include "lookup/request_pipeline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Requests of the sizes given, request i asking for byte i.
std::vector<PipelinedRequest> Requests(const std::vector<std::size_t>& sizes) {
    std::vector<PipelinedRequest> requests;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        requests.push_back({.ranges = {{i, 1}}, .text = std::string(sizes[i], 'a' + (i % 26))});
    }
    return requests;
}

// The requests sent in each batch while the answers come one by one, and the order of the
// answers awaited.
struct PipelineRun {
    std::vector<std::size_t> batches;
    std::vector<std::uint64_t> answered;
};

PipelineRun SendAndAnswerAll(RequestPipeline& pipeline) {
    PipelineRun run;
    for (;;) {
        const RequestPipeline::Batch batch = pipeline.TakeToSend();
        if (batch.count > 0) {
            run.batches.push_back(batch.count);
        }
        if (!pipeline.Awaiting()) {
            return run;
        }
        run.answered.push_back(pipeline.Oldest().ranges.front().offset);
        pipeline.Answered();
    }
}

TEST(RequestPipelineTest, SendsAheadWithinTheBoundsAndAnswersInOrder) {
    constexpr std::size_t kMany = RequestPipeline::kMaxRequestsInFlight;
    constexpr std::size_t kThird = RequestPipeline::kMaxRequestBytesInFlight / 3;
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;
        std::vector<std::size_t> batches;
    };
    const std::vector<Case> cases = {
        {"AllAtOnce", std::vector<std::size_t>(3, 100), {3}},
        {"NoMoreRequestsThanTheBound", std::vector<std::size_t>(kMany + 2, 100), {kMany, 1, 1}},
        {"NoMoreBytesThanTheBound", std::vector<std::size_t>(5, kThird), {3, 1, 1}},
        // A request larger than the bound still goes, alone.
        {"OneLargerThanTheBound", {100, 4 * kThird, 100}, {1, 1, 1}},
        {"Nothing", {}, {}},
    };
    for (const Case& c : cases) {
        RequestPipeline pipeline(Requests(c.sizes));
        const PipelineRun run = SendAndAnswerAll(pipeline);
        EXPECT_EQ(run.batches, c.batches) << c.name;
        std::vector<std::uint64_t> inOrder(c.sizes.size());
        for (std::size_t i = 0; i < inOrder.size(); ++i) {
            inOrder[i] = i;
        }
        EXPECT_EQ(run.answered, inOrder) << c.name;
    }
}

TEST(RequestPipelineTest, SendsTheRequestsWholeAndInOrder) {
    RequestPipeline pipeline(Requests({3, 2, 1}));
    EXPECT_EQ(pipeline.TakeToSend().text, "aaabbc");
    EXPECT_EQ(pipeline.TakeToSend().count, 0U);
}

TEST(RequestPipelineTest, NoAnswerIsAwaitedBeforeARequestIsSent) {
    RequestPipeline pipeline(Requests({1}));
    EXPECT_FALSE(pipeline.Awaiting());
    EXPECT_THROW((void)pipeline.Oldest(), std::logic_error);
}

} // namespace
