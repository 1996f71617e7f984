#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <string>

// The unzip tool ran and ended with a failure status. The unzip runner throws it once it has told
// the user; a run that failed in another way (the tool missing, stopped by the user) carries 0.
class EUnzipFailed : public Exception {
public:
    EUnzipFailed(const std::string& message, std::uint32_t exitStatus)
        : Exception(message), exitStatus_(exitStatus) {}

    [[nodiscard]] std::uint32_t ExitStatus() const noexcept { return exitStatus_; }

    // Whether the tool found the archive itself broken (a fault in its format or its checksums, or
    // its end reached early): unpacking the same file again cannot succeed.
    [[nodiscard]] bool ArchiveIsDamaged() const noexcept {
        constexpr std::uint32_t kFormatError = 2;
        constexpr std::uint32_t kSevereFormatError = 3;
        constexpr std::uint32_t kEarlyEnd = 51;
        return exitStatus_ == kFormatError || exitStatus_ == kSevereFormatError ||
               exitStatus_ == kEarlyEnd;
    }

private:
    std::uint32_t exitStatus_;
};
