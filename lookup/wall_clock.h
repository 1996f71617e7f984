#pragma once

#include <chrono>
#include <cstdint>

// The time now by the system's clock, in seconds since 1970 (UTC): what kept parts and signatures
// of documents are dated by.
[[nodiscard]] inline std::int64_t SecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
