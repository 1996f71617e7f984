#pragma once

#include "platform/exception.h"
#include "platform/tcp_connection.h"

#include <atomic>
#include <cstdint>
#include <optional>

// A download that was stopped on request. Not a network error: nothing failed.
class TransferCancelled : public Exception {
public:
    using Exception::Exception;
};

// How far a download has come, shared by the thread that transfers and the window that shows it:
// every member may be used from either thread at any time.
class TransferProgress {
public:
    struct Snapshot {
        std::uint64_t received = 0;
        std::optional<std::uint64_t> total; // empty while, or when, the length is unknown
    };

    void ExpectTotal(std::uint64_t total) noexcept {
        total_.store(static_cast<std::int64_t>(total), std::memory_order_relaxed);
    }
    void AddReceived(std::uint64_t count) noexcept {
        received_.fetch_add(count, std::memory_order_relaxed);
    }

    [[nodiscard]] Snapshot Read() const noexcept {
        Snapshot snapshot;
        snapshot.received = received_.load(std::memory_order_relaxed);
        const std::int64_t total = total_.load(std::memory_order_relaxed);
        if (total >= 0) {
            snapshot.total = static_cast<std::uint64_t>(total);
        }
        return snapshot;
    }

    // Asks the transfer to end with TransferCancelled as soon as it can.
    void Cancel() noexcept { stop_.Request(); }
    [[nodiscard]] bool Cancelled() const noexcept { return stop_.Requested(); }
    [[nodiscard]] const platform::StopSignal& Stop() const noexcept { return stop_; }

private:
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::int64_t> total_{-1};
    platform::StopSignal stop_;
};
