#pragma once
#ifndef _WIN32
#error "ui/win32 is the Windows implementation of the window toolkit"
#endif

namespace ui::win32 {

// The session is ending and the system ends the process once the window thread answers: stops the
// work of RunAwayFromWindowThread that is running, if any, and waits for it, so that it leaves no
// file half written. Window thread only.
void EndBackgroundWorkNow() noexcept;

} // namespace ui::win32
