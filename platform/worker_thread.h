#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace platform {

class WorkerThread;

namespace win32 {
// The system's handle of the thread, for a wait of the Windows implementation; null once joined.
void* ThreadHandle(const WorkerThread& worker);
} // namespace win32

// One thread of the program besides the window thread, running one piece of work. Move-only; the
// thread is waited for whenever its owner goes, so none outlives the code that started it.
class WorkerThread {
public:
    // Starts work at once. An error that leaves work is kept for Error.
    explicit WorkerThread(std::function<void()> work);
    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    // Waits until work has ended.
    void Join() noexcept;

    // The error that left work, once joined; empty when it ended normally.
    [[nodiscard]] std::exception_ptr Error() const;

    struct State;

private:
    friend void* win32::ThreadHandle(const WorkerThread& worker);

    std::unique_ptr<State> state_;
};

} // namespace platform
