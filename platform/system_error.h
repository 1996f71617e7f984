#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <string>

// A service of the operating system failed; the message ends with the system's own description.
class SystemError : public Exception {
public:
    SystemError(const std::string& message, std::uint32_t code) : Exception(message), code_(code) {}

    [[nodiscard]] std::uint32_t Code() const noexcept { return code_; }

private:
    std::uint32_t code_;
};
