#include "lookup/request_pipeline.h"

#include <stdexcept>
#include <utility>

RequestPipeline::RequestPipeline(std::vector<PipelinedRequest> requests)
    : requests_(std::move(requests)) {
}

RequestPipeline::Batch RequestPipeline::TakeToSend() {
    Batch batch;
    while (next_ < requests_.size() && inFlight_.size() < kMaxRequestsInFlight) {
        const std::size_t size = requests_[next_].text.size();
        if (!inFlight_.empty() && bytesInFlight_ + size > kMaxRequestBytesInFlight) {
            break;
        }
        batch.text += requests_[next_].text;
        ++batch.count;
        bytesInFlight_ += size;
        inFlight_.push_back(next_++);
    }
    return batch;
}

const PipelinedRequest& RequestPipeline::Oldest() const {
    if (inFlight_.empty()) {
        throw std::logic_error("No request awaits an answer");
    }
    return requests_[inFlight_.front()];
}

void RequestPipeline::Answered() {
    bytesInFlight_ -= Oldest().text.size();
    inFlight_.pop_front();
}
