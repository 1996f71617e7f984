#pragma once

#include "platform/tcp_connection.h"
#include "platform/text_rules.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// Holds a connection to its ReceiveFloor: counts the bytes of the current window and, once the
// window has passed, tells whether they were enough. Each window begins where the last one was
// judged, so time the program itself spent elsewhere is never counted against the peer.
class ReceiveFloorWatch {
public:
    using Clock = std::chrono::steady_clock;

    ReceiveFloorWatch(const ReceiveFloor& floor, Clock::time_point start)
        : floor_(floor), windowEnd_(Active() ? start + floor.window : Clock::time_point::max()) {}

    // When the current window ends: the latest a wait for bytes may last before Judge; a time
    // that never comes without a floor.
    [[nodiscard]] Clock::time_point WindowEnd() const noexcept { return windowEnd_; }

    void Count(std::uint64_t bytes) noexcept { bytes_ += bytes; }

    // Whether the transfer fell below the floor: true when the window has passed with too few
    // bytes. A window that has passed with enough makes way for the next one, from now.
    [[nodiscard]] bool FellShort(Clock::time_point now) noexcept {
        if (now < windowEnd_) {
            return false;
        }
        if (bytes_ < floor_.bytes) {
            return true;
        }
        bytes_ = 0;
        windowEnd_ = now + floor_.window;
        return false;
    }

    // "1 KB/s over 60 s", for the message of a stalled transfer.
    [[nodiscard]] std::string Describe() const {
        const auto milliseconds = floor_.window.count();
        const std::uint64_t perSecond =
            floor_.bytes * 1000 / static_cast<std::uint64_t>(milliseconds);
        const std::string rate = perSecond % 1024 == 0 ? std::to_string(perSecond / 1024) + " KB/s"
                                                       : std::to_string(perSecond) + " bytes/s";
        return rate + " over " + text::FromDuration(floor_.window);
    }

private:
    [[nodiscard]] bool Active() const noexcept { return floor_.window.count() > 0; }

    ReceiveFloor floor_;
    Clock::time_point windowEnd_;
    std::uint64_t bytes_ = 0;
};

} // namespace platform
