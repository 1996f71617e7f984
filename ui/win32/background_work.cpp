#include "ui/background_work.h"

#include "platform/win32/last_error.h"
#include "platform/worker_thread.h"
#include "ui/win32/background_work.h"
#include "ui/win32/form_window.h"
#include "ui/win32/message_pump.h"
#include "ui/win32/task_windows.h"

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

// Handles window events until thread has ended; false when the program was asked to end first.
bool HandleEventsUntilEnded(HANDLE thread) {
    while (!win32::IsTerminated()) {
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) {
            return true;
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
    platform::WorkerThread worker(work);
    const HANDLE thread = platform::win32::ThreadHandle(worker);
    const RunningWorkScope running(thread, stop);
    try {
        if (!HandleEventsUntilEnded(thread)) {
            stop();
        }
    } catch (...) {
        stop();
        throw;
    }
    worker.Join();
    if (worker.Error()) {
        std::rethrow_exception(worker.Error());
    }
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
        WaitForSingleObject(work->thread, INFINITE);
    }
}

} // namespace ui
