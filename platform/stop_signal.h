#pragma once

#include <atomic>
#include <chrono>

namespace platform {

// Set from any thread to end a piece of work soon: each wait of a connection, a lock or a download
// made with a signal looks at it at least every kStopPollInterval.
class StopSignal {
public:
    void Request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool Requested() const noexcept {
        return requested_.load(std::memory_order_relaxed);
    }

private:
    std::atomic<bool> requested_{false};
};

inline constexpr std::chrono::milliseconds kStopPollInterval{50};

} // namespace platform
