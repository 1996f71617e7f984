#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <cstdint>
#include <string>

namespace platform::win32 {

// The system's description of an error code, without its closing line break.
std::string DescribeError(std::uint32_t code);

// Throws SystemError for GetLastError(): "<what>: <the system's description>".
[[noreturn]] void ThrowLastError(const std::string& what);

} // namespace platform::win32
