#pragma once

#include "lookup/transfer_progress.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The line under the download notice's progress bar: what has arrived, the total when it is known,
// and the speed, in megabytes of a million bytes with one decimal, e.g. "12.3 of 48.0 MB, 4.1
// MB/s". Of a package rebuilt from the cache, received and total count the server's bytes and
// alreadyHere what the cache gives, in whole megabytes from 10 MB on: "6.2 MB of 7.0 MB (288 MB
// already here), 4.1 MB/s".
std::string DescribeTransfer(std::uint64_t received, std::optional<std::uint64_t> total,
                             double bytesPerSecond,
                             std::optional<std::uint64_t> alreadyHere = std::nullopt);

// The progress bar's position, 0 to kProgressRange, for received of total bytes (full when the
// total is 0).
inline constexpr int kProgressRange = 1000;
int ProgressPosition(std::uint64_t received, std::uint64_t total);

// The same line while the download waits to try again, e.g. "Connection lost, trying again in 2 s
// (2 of 3)", with the seconds left until wait.until, rounded up, counting down to 1.
std::string DescribeRetryWait(const TransferProgress::RetryWait& wait,
                              TransferProgress::Clock::time_point now);
