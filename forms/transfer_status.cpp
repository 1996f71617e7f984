#include "forms/transfer_status.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace {

constexpr double kBytesPerMegabyte = 1e6;
constexpr double kWholeMegabytesFrom = 10e6;

std::string Megabytes(double bytes, int decimals = 1) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << bytes / kBytesPerMegabyte;
    return text.str();
}

} // namespace

std::string DescribeTransfer(std::uint64_t received, std::optional<std::uint64_t> total,
                             double bytesPerSecond, std::optional<std::uint64_t> alreadyHere) {
    const std::string speed = Megabytes(std::max(bytesPerSecond, 0.0)) + " MB/s";
    if (alreadyHere) {
        const auto here = static_cast<double>(*alreadyHere);
        return Megabytes(static_cast<double>(received)) + " MB of " +
               Megabytes(static_cast<double>(total.value_or(0))) + " MB (" +
               Megabytes(here, here >= kWholeMegabytesFrom ? 0 : 1) + " MB already here), " + speed;
    }
    std::string line = Megabytes(static_cast<double>(received));
    if (total) {
        line += " of " + Megabytes(static_cast<double>(*total));
    }
    return line + " MB, " + speed;
}

int ProgressPosition(std::uint64_t received, std::uint64_t total) {
    // Keeps a total of 0 out of the division, and the bar within its range when more arrives than
    // was announced.
    if (total == 0 || received >= total) {
        return kProgressRange;
    }
    // Divided as doubles, since whole numbers would give 0 until the end: 1 of 3 bytes gives 333,
    // the fraction cut off.
    return static_cast<int>(static_cast<double>(received) / static_cast<double>(total) *
                            kProgressRange);
}

std::string DescribeRetryWait(const TransferProgress::RetryWait& wait,
                              TransferProgress::Clock::time_point now) {
    // With 1200 ms left this is 2 s; at or past the deadline the count is 0 or less and the text
    // shows 1.
    const auto left = std::chrono::ceil<std::chrono::seconds>(wait.until - now);
    const std::string what =
        wait.reason == Interruption::Stalled ? "Transfer stalled" : "Connection lost";
    return what + ", trying again in " + std::to_string(std::max<std::int64_t>(left.count(), 1)) +
           " s (" + std::to_string(wait.retry) + " of " + std::to_string(wait.retries) + ")";
}
