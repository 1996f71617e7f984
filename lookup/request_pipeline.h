#pragma once

#include "lookup/byte_range.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// One request for ranges of a package: the ranges asked, and the request as it goes out.
struct PipelinedRequest {
    std::vector<ByteRange> ranges;
    std::string text;
};

// The requests that go out one after the other on one connection kept open, each sent before the
// answers to those before it have come. No more await their answers at once than
// kMaxRequestsInFlight, nor more bytes of them than kMaxRequestBytesInFlight (yet always one), so
// that sending never waits for a server that is busy with answers not read yet, and a connection
// that the server closes early leaves little that was sent for nothing.
class RequestPipeline {
public:
    static constexpr std::size_t kMaxRequestsInFlight = 16;
    static constexpr std::size_t kMaxRequestBytesInFlight = std::size_t{32} * 1024;

    explicit RequestPipeline(std::vector<PipelinedRequest> requests);

    // The text of the requests to send now, in order (empty when none may go), and how many.
    struct Batch {
        std::string text;
        std::size_t count = 0;
    };
    [[nodiscard]] Batch TakeToSend();

    // Whether a request sent awaits its answer.
    [[nodiscard]] bool Awaiting() const { return !inFlight_.empty(); }
    // The oldest request that awaits its answer, whose answer comes next.
    [[nodiscard]] const PipelinedRequest& Oldest() const;
    // The answer to Oldest() has been read.
    void Answered();

private:
    std::vector<PipelinedRequest> requests_;
    std::size_t next_ = 0;               // the first request not sent
    std::deque<std::size_t> inFlight_{}; // sent, awaiting their answers, oldest first
    std::size_t bytesInFlight_ = 0;
};
