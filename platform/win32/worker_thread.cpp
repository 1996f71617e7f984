/*
 * Runs a callable on a thread made with _beginthreadex and keeps the exception it throws for the
 * owner. Callable, exception and thread handle share one heap State, whose address the thread
 * holds, so moving a WorkerThread leaves that address valid. Join waits and then clears the
 * handle, so a later Join returns at once.
 */
#include "platform/worker_thread.h"

#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"

#include <process.h>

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
    // An exception that escaped a thread function would end the whole process.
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
        // The old thread still works in the old State, so it must end before the move frees it.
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

void* win32::ThreadHandle(const WorkerThread& worker) {
    return worker.state_ != nullptr ? worker.state_->thread.get() : nullptr;
}

} // namespace platform
