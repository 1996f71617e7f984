#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <optional>
#include <string>

// The unpacking failed. The unzip runner throws it once it has told the user. It carries the
// tool's exit status when the tool ran to an end of its own or was stopped by the user (80), and
// nothing when the tool could not be started, its status could not be read, or it did not run.
class EUnzipFailed : public Exception {
public:
    EUnzipFailed(const std::string& message, std::optional<std::uint32_t> exitStatus)
        : Exception(message), exitStatus_(exitStatus) {}

    [[nodiscard]] std::optional<std::uint32_t> ExitStatus() const noexcept { return exitStatus_; }

    // Whether the tool's status speaks of the archive: a fault in its format or checksums, an end
    // reached early, a method or an encryption it cannot unpack, entries it refused or had to
    // rename. Unpacking the same file again would fail again, so a corrected package published
    // under the same revision has to be fetched. A full disk (50, SaysDiskFull), too little memory
    // (4 to 8) and the user's stop (80) say nothing about the archive.
    [[nodiscard]] bool ArchiveIsRefused() const noexcept {
        constexpr std::uint32_t kFirstMemoryError = 4;
        constexpr std::uint32_t kLastMemoryError = 8;
        constexpr std::uint32_t kDiskFull = 50;
        constexpr std::uint32_t kUserStop = 80;
        if (!exitStatus_ || *exitStatus_ == 0) {
            return false;
        }
        const std::uint32_t status = *exitStatus_;
        return !(status >= kFirstMemoryError && status <= kLastMemoryError) &&
               status != kDiskFull && status != kUserStop;
    }

    // Whether the tool stopped because it could not write a file (50). It says so of a full disk,
    // but also of an entry it cannot create whatever the room, such as a file whose name is a
    // folder already: only a drive that lacks the room tells a full disk.
    [[nodiscard]] bool SaysDiskFull() const noexcept {
        constexpr std::uint32_t kDiskFull = 50;
        return exitStatus_ == kDiskFull;
    }

private:
    std::optional<std::uint32_t> exitStatus_;
};
