/*
 * Reports the largest working set the current process has had so far, in bytes, so the result does
 * not fall when memory is freed.
 */
#include "platform/process_memory.h"

#include "platform/win32/last_error.h"

#include <windows.h>

#include <psapi.h>

namespace platform {

std::size_t PeakWorkingSetBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == FALSE) {
        win32::ThrowLastError("Cannot read the memory use of the process");
    }
    return counters.PeakWorkingSetSize;
}

} // namespace platform
