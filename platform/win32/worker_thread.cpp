#include "platform/worker_thread.h"

#include "platform/win32/background_work.h"
#include "platform/win32/form_window.h"
#include "platform/win32/last_error.h"
#include "platform/win32/message_pump.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/task_windows.h"

#include <process.h>

#include <optional>
#include <utility>

namespace platform {

struct WorkerThread::State {
    std::function<void()> work;
    std::exception_ptr error;
    win32::UniqueKernelHandle thread;
};

namespace {

unsigned __stdcall RunWork(void* argument) {
    auto& state = *static_cast<WorkerThread::State*>(argument);
    try {
        state.work();
    } catch (...) {
        state.error = std::current_exception();
    }
    return 0;
}

} // namespace

WorkerThread::WorkerThread(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
    const auto handle = _beginthreadex(nullptr, 0, &RunWork, state_.get(), 0, nullptr);
    if (handle == 0) {
        win32::ThrowLastError("Cannot start a thread");
    }
    state_->thread.reset(reinterpret_cast<HANDLE>(handle));
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        Join();
        state_ = std::move(other.state_);
    }
    return *this;
}

WorkerThread::~WorkerThread() {
    Join();
}

void WorkerThread::Join() noexcept {
    if (state_ != nullptr && state_->thread) {
        WaitForSingleObject(state_->thread.get(), INFINITE);
        state_->thread.reset();
    }
}

std::exception_ptr WorkerThread::Error() const {
    return state_ != nullptr ? state_->error : nullptr;
}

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
            win32::ThrowLastError("Cannot wait for a thread");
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
    WorkerThread worker(work);
    const RunningWorkScope running(worker.state_->thread.get(), stop);
    try {
        if (!HandleEventsUntilEnded(worker.state_->thread.get())) {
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

} // namespace platform
