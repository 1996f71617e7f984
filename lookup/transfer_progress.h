#pragma once

#include "platform/exception.h"
#include "platform/stop_signal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

// A download that was stopped on request. Not a network error: nothing failed.
class TransferCancelled : public Exception {
public:
    using Exception::Exception;
};

// What broke a transfer after bytes of the body had come, in the words the user sees.
enum class Interruption {
    ConnectionLost, // closed, reset or cut short
    Stalled,        // nothing, or too little, arrived for too long
};

// How far a download has come, shared by the thread that transfers and the window that shows it:
// every member may be used from either thread at any time.
class TransferProgress {
public:
    using Clock = std::chrono::steady_clock;

    // The pause before the next attempt of a transfer that broke.
    struct RetryWait {
        Interruption reason = Interruption::ConnectionLost;
        Clock::time_point until;
        int retry = 1;   // 1 for the first retry
        int retries = 1; // how many retries there may be in all

        bool operator==(const RetryWait&) const = default;
    };

    struct Snapshot {
        std::uint64_t received = 0; // of the package, with the bytes kept from earlier attempts
        std::uint64_t arrived = 0;  // what came over the network since the download began
        std::optional<std::uint64_t> total; // empty while, or when, the length is unknown
        // Of a package rebuilt from the cache: what the cache gives (received and total are then
        // of the bytes the server sends).
        std::optional<std::uint64_t> alreadyHere;
        std::optional<RetryWait> retryWait; // while the download waits to try again
    };

    void ExpectTotal(std::uint64_t total) noexcept {
        total_.store(static_cast<std::int64_t>(total), std::memory_order_relaxed);
    }
    void AddReceived(std::uint64_t count) noexcept {
        received_.fetch_add(count, std::memory_order_relaxed);
        arrived_.fetch_add(count, std::memory_order_relaxed);
    }
    // A new attempt that goes on from received bytes of the package (0: from its start).
    void RestartAt(std::uint64_t received) noexcept {
        received_.store(received, std::memory_order_relaxed);
    }

    // The package is rebuilt: total bytes come from the server, alreadyHere from the cache.
    void ExpectRebuild(std::uint64_t total, std::uint64_t alreadyHere) noexcept {
        alreadyHere_.store(static_cast<std::int64_t>(alreadyHere), std::memory_order_relaxed);
        ExpectTotal(total);
    }
    // A download of the whole package from its start, after whatever came before.
    void StartWhole() noexcept {
        alreadyHere_.store(-1, std::memory_order_relaxed);
        total_.store(-1, std::memory_order_relaxed);
        RestartAt(0);
    }

    void BeginRetryWait(const RetryWait& wait) {
        const std::lock_guard lock(mutex_);
        retryWait_ = wait;
    }
    void EndRetryWait() {
        const std::lock_guard lock(mutex_);
        retryWait_.reset();
    }

    [[nodiscard]] Snapshot Read() const {
        Snapshot snapshot;
        snapshot.received = received_.load(std::memory_order_relaxed);
        snapshot.arrived = arrived_.load(std::memory_order_relaxed);
        const std::int64_t total = total_.load(std::memory_order_relaxed);
        if (total >= 0) {
            snapshot.total = static_cast<std::uint64_t>(total);
        }
        if (const std::int64_t here = alreadyHere_.load(std::memory_order_relaxed); here >= 0) {
            snapshot.alreadyHere = static_cast<std::uint64_t>(here);
        }
        const std::lock_guard lock(mutex_);
        snapshot.retryWait = retryWait_;
        return snapshot;
    }

    // Asks the transfer to end with TransferCancelled as soon as it can.
    void Cancel() noexcept { stop_.Request(); }
    [[nodiscard]] bool Cancelled() const noexcept { return stop_.Requested(); }
    [[nodiscard]] const platform::StopSignal& Stop() const noexcept { return stop_; }

private:
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> arrived_{0};
    std::atomic<std::int64_t> total_{-1};
    std::atomic<std::int64_t> alreadyHere_{-1};
    mutable std::mutex mutex_;
    std::optional<RetryWait> retryWait_;
    platform::StopSignal stop_;
};

// The stop signal of a transfer with progress, else one that nobody requests.
[[nodiscard]] inline const platform::StopSignal& StopOf(const TransferProgress* progress) {
    static const platform::StopSignal kNeverRequested;
    return progress != nullptr ? progress->Stop() : kNeverRequested;
}
