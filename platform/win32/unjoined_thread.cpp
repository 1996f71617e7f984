/*
 * Starts work on a thread that is never joined and waits for an event in short slices. The
 * callable travels through the heap from StartUnjoinedThread to RunWork, which runs and frees it.
 * AwaitAnswer checks for a stop and then the deadline before each slice.
 */
#include "platform/win32/unjoined_thread.h"

#include "platform/tcp_connection.h"
#include "platform/win32/scoped_handles.h"

#include <algorithm>
#include <memory>

#include <process.h>

namespace platform::win32 {

namespace {

unsigned __stdcall RunWork(void* argument) {
    const std::unique_ptr<std::function<void()>> work(
        static_cast<std::function<void()>*>(argument));
    (*work)();
    return 0;
}

} // namespace

bool StartUnjoinedThread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    const auto thread = _beginthreadex(nullptr, 0, &RunWork, owned.get(), 0, nullptr);
    if (thread == 0) {
        return false;
    }
    // Given up only after the thread has started; on failure owned still frees the callable.
    static_cast<void>(owned.release()); // the thread's now
    const UniqueKernelHandle unjoined(reinterpret_cast<HANDLE>(thread));
    return true;
}

bool AwaitAnswer(HANDLE answered, std::chrono::steady_clock::time_point deadline,
                 const StopSignal& stop) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        if (stop.Requested()) {
            throw TcpStopped("The transfer was stopped");
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        const Clock::duration wait = std::min<Clock::duration>(deadline - now, kStopPollInterval);
        // Rounded up: with 0.4 ms left, truncation would wait 0 ms and spin until the deadline,
        // whereas this waits 1 ms.
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        if (WaitForSingleObject(answered, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0) {
            return true;
        }
    }
}

} // namespace platform::win32
