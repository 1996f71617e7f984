#include "platform/shell.h"

#include <windows.h>

#include <shellapi.h>

namespace platform {

std::intptr_t ShellOpen(const std::string& file, const std::string& workingDirectory) {
    const HINSTANCE result =
        ShellExecuteA(nullptr, "open", file.c_str(), nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(result);
}

} // namespace platform
