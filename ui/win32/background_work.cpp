#include "ui/background_work.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/worker_thread.h"
#include "ui/win32/background_work.h"
#include "ui/win32/form_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/task_windows.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>

namespace ui {

namespace {

// The work that RunAwayFromWindowThread waits for, innermost first; window thread only.
struct RunningWork {
    HANDLE thread;
    const std::function<void()>& stop;
    RunningWork* outer;
};
RunningWork* runningWork = nullptr;

class RunningWorkScope {
public:
    RunningWorkScope(HANDLE thread, const std::function<void()>& stop)
        : work_{thread, stop, runningWork} {
        runningWork = &work_;
    }
    RunningWorkScope(const RunningWorkScope&) = delete;
    RunningWorkScope& operator=(const RunningWorkScope&) = delete;
    RunningWorkScope(RunningWorkScope&&) = delete;
    RunningWorkScope& operator=(RunningWorkScope&&) = delete;
    ~RunningWorkScope() { runningWork = work_.outer; }

private:
    RunningWork work_;
};

// The thread that runs work away from itself, while it does; 0 otherwise.
std::atomic<DWORD> windowThreadId = 0;

// A call that the work hands to the window thread, and waits for.
struct WindowThreadCall {
    const std::function<void()>& call;
    std::exception_ptr error;
    platform::win32::UniqueKernelHandle done;
};

std::mutex callMutex;
WindowThreadCall* pendingCall = nullptr; // guarded by callMutex
// The work whose call the window thread is running; window thread only.
const RunningWork* servedWork = nullptr;

// Set when a call is pending; lives as long as the program.
HANDLE CallEvent() {
    static const platform::win32::UniqueKernelHandle event(
        CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!event) {
        platform::win32::ThrowLastError("Cannot make an event");
    }
    return event.get();
}

void ServePendingCall() {
    WindowThreadCall* call = nullptr;
    {
        const std::lock_guard lock(callMutex);
        call = std::exchange(pendingCall, nullptr);
    }
    if (call == nullptr) {
        return;
    }
    servedWork = runningWork;
    try {
        call->call();
    } catch (...) {
        call->error = std::current_exception();
    }
    servedWork = nullptr;
    SetEvent(call->done.get());
}

// Handles window events, and the calls the work hands over, until thread has ended; false when the
// program was asked to end first.
bool HandleEventsUntilEnded(HANDLE thread) {
    const std::array handles{thread, CallEvent()};
    while (!win32::IsTerminated()) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(2, handles.data(), INFINITE, QS_ALLINPUT,
                                                        MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
        if (woken == WAIT_OBJECT_0 + 1) {
            ServePendingCall();
            continue;
        }
        if (woken == WAIT_FAILED) {
            platform::win32::ThrowLastError("Cannot wait for a thread");
        }
        while (win32::PumpMessage(false)) {
        }
    }
    return false;
}

} // namespace

void RunAwayFromWindowThread(const std::function<void()>& work, const std::function<void()>& stop) {
    // Starting a thread costs more than many a step.
    if (!win32::FormWindowsExist()) {
        work();
        return;
    }
    const DWORD outerWindowThread = windowThreadId.exchange(GetCurrentThreadId());
    platform::WorkerThread worker(work);
    const HANDLE thread = platform::win32::ThreadHandle(worker);
    const RunningWorkScope running(thread, stop);
    try {
        if (!HandleEventsUntilEnded(thread)) {
            stop();
        }
    } catch (...) {
        stop();
        windowThreadId = outerWindowThread;
        throw;
    }
    windowThreadId = outerWindowThread;
    worker.Join();
    if (worker.Error()) {
        std::rethrow_exception(worker.Error());
    }
}

void RunOnWindowThread(const std::function<void()>& call) {
    const DWORD windowThread = windowThreadId;
    if (windowThread == 0 || windowThread == GetCurrentThreadId()) {
        call();
        return;
    }
    WindowThreadCall handed{
        call, nullptr,
        platform::win32::UniqueKernelHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr))};
    if (!handed.done) {
        platform::win32::ThrowLastError("Cannot make an event");
    }
    {
        const std::lock_guard lock(callMutex);
        pendingCall = &handed;
    }
    SetEvent(CallEvent());
    WaitForSingleObject(handed.done.get(), INFINITE);
    if (handed.error) {
        std::rethrow_exception(handed.error);
    }
    // The window thread took the call out of pendingCall before it set done.
    // NOLINTNEXTLINE(clang-analyzer-core.StackAddressEscape)
}

struct ShownWindowsDisabled::State {
    std::optional<win32::TaskWindowsDisabled> disabled;
};

ShownWindowsDisabled::ShownWindowsDisabled() : state_(std::make_unique<State>()) {
    if (win32::FormWindowsExist()) {
        state_->disabled.emplace(nullptr);
    }
}

ShownWindowsDisabled::~ShownWindowsDisabled() = default;

void win32::EndBackgroundWorkNow() noexcept {
    for (RunningWork* work = runningWork; work != nullptr; work = work->outer) {
        try {
            work->stop();
        } catch (...) {
            // The session ends whatever happens; waiting below is all that is left to do.
        }
        // Work that waits for a window open on this thread would wait for ever: it waits for
        // nothing else, so it writes nothing meanwhile.
        if (work != servedWork) {
            WaitForSingleObject(work->thread, INFINITE);
        }
    }
}

} // namespace ui
