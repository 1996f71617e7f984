#include "lookup/retry_wait.h"

#include <algorithm>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Shows the wait before a retry in the progress for as long as the object lives.
class ShownRetryWait {
public:
    ShownRetryWait(TransferProgress* progress, const TransferProgress::RetryWait& wait)
        : progress_(progress) {
        if (progress_ != nullptr) {
            progress_->BeginRetryWait(wait);
        }
    }
    ShownRetryWait(const ShownRetryWait&) = delete;
    ShownRetryWait& operator=(const ShownRetryWait&) = delete;
    ShownRetryWait(ShownRetryWait&&) = delete;
    ShownRetryWait& operator=(ShownRetryWait&&) = delete;
    ~ShownRetryWait() {
        if (progress_ != nullptr) {
            progress_->EndRetryWait();
        }
    }

private:
    TransferProgress* progress_;
};

} // namespace

void WaitBeforeRetry(TransferProgress* progress, Interruption reason,
                     std::chrono::milliseconds wait, std::size_t retry, std::size_t retries) {
    const Clock::time_point until = Clock::now() + wait;
    const ShownRetryWait shown(progress, {.reason = reason,
                                          .until = until,
                                          .retry = static_cast<int>(retry),
                                          .retries = static_cast<int>(retries)});
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        if (progress != nullptr && progress->Cancelled()) {
            throw TransferCancelled("The transfer was stopped");
        }
        std::this_thread::sleep_for(
            std::min<Clock::duration>(until - now, platform::kStopPollInterval));
    }
}
