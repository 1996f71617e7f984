#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include <string>
#include <string_view>

namespace platform::win32 {

// Text in the code page codePage as UTF-16, for the W functions; bytes that are not text in it
// become U+FFFD.
std::wstring Widen(std::string_view text, unsigned codePage = 65001);

// UTF-16 as UTF-8, the program's own code page.
std::string Narrow(std::wstring_view text);

} // namespace platform::win32
