#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

#include <functional>

// The one way events reach the program: every event loop of ours takes its messages from here.
namespace ui::win32 {

// Takes one message from the thread's queue, waiting for one when wait is true, and delivers it
// with the keyboard rules of dialogs for the program's forms. Returns false when there was no
// message or it was WM_QUIT (which terminates the application). Rethrows an error that an event
// handler raised while the message was delivered.
bool PumpMessage(bool wait);

// Runs an event handler inside a window procedure: an error must not unwind through the system's
// frames, so it is kept and rethrown by the event loop that delivered the message.
void RunHandler(const std::function<void()>& handler) noexcept;

// Rethrows, once, the first error kept by RunHandler.
void RethrowHandlerError();

bool IsTerminated();
void SetTerminated(bool value);

} // namespace ui::win32
