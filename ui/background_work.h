#pragma once

#include <functional>
#include <memory>

namespace ui {

// While it lives, the program's windows that were shown when it was made take no input, as under a
// modal window, so that nothing the user does there starts a second run or closes the program
// under work that runs away from the window thread. Windows made later, such as a notice with a
// Cancel button, stay enabled. Window thread only.
class ShownWindowsDisabled {
public:
    ShownWindowsDisabled();
    ShownWindowsDisabled(const ShownWindowsDisabled&) = delete;
    ShownWindowsDisabled& operator=(const ShownWindowsDisabled&) = delete;
    ShownWindowsDisabled(ShownWindowsDisabled&&) = delete;
    ShownWindowsDisabled& operator=(ShownWindowsDisabled&&) = delete;
    ~ShownWindowsDisabled();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs work on a WorkerThread while this thread, the window thread, goes on handling window events,
// so that every window keeps answering; returns when work has ended and throws its error here.
// Before the program's first form there is no window to keep answering, and work runs on this
// thread instead. When the program is asked to end meanwhile, or an event handler fails, stop is
// called (from this thread) and work is waited for before that leaves here: stop must make work
// end soon.
void RunAwayFromWindowThread(const std::function<void()>& work, const std::function<void()>& stop);

// Runs call on the window thread and returns when it has ended, throwing its error here: for work
// that RunAwayFromWindowThread runs and that must ask the user in a window (a modal form) before it
// can go on. The window thread runs call while it waits for that work; on the window thread, or
// with no work running away from it, call runs at once.
void RunOnWindowThread(const std::function<void()>& call);

} // namespace ui
