#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

#include "platform/stop_signal.h"

#include <chrono>
#include <functional>

#include <windows.h>

namespace platform::win32 {

// Runs work on a thread of its own that nobody waits for, for a call of the system that cannot be
// stopped: whatever work uses must be its own (shared with the waiter, say). False, with the
// system's error code set, when no thread can be started.
bool StartUnjoinedThread(std::function<void()> work);

// Waits until the event answered is set (true) or deadline passes (false); ends with TcpStopped
// within kStopPollInterval once stop is requested.
bool AwaitAnswer(HANDLE answered, std::chrono::steady_clock::time_point deadline,
                 const StopSignal& stop);

} // namespace platform::win32
