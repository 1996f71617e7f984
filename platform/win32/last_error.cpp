/*
 * Turns Windows error codes into text and throws them as SystemError.
 */
#include "platform/win32/last_error.h"

#include "platform/system_error.h"
#include "platform/text_rules.h"

#include <windows.h>

namespace platform::win32 {

std::string DescribeError(std::uint32_t code) {
    char* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of its own buffer in buffer, hence the
    // cast; LocalFree must release it after the text is copied.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return "System error " + text::FromInteger(code);
    }
    std::string description = text::Trim(std::string_view(buffer, length));
    LocalFree(buffer);
    return description;
}

void ThrowLastError(const std::string& what) {
    // Read first, because the calls inside DescribeError may replace the thread's last error.
    const DWORD code = GetLastError();
    throw SystemError(what + ": " + DescribeError(code), code);
}

} // namespace platform::win32
