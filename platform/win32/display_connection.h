#pragma once
#ifndef _WIN32
#error "platform/win32 is the Windows implementation of the platform layer"
#endif

namespace platform::win32 {

// Starts loading the window system's library and connecting to the display on a thread of its
// own, once per process: both take a while, and a run that finds the game up to date needs them
// only for the game's start, after its documents have been fetched meanwhile.
void StartDisplayConnection();

// Waits until the connection that StartDisplayConnection began has been made; at once when none
// was begun or it is done. Under Wine the window system's first steps on two threads at the same
// time can block each other for good (a library's start holds the loader's lock and waits for the
// cursors' one, which the other thread holds while it waits for the loader's), so every other
// first use of the window system waits here: the first form, a message box, the shell's start.
// Any thread.
void AwaitDisplayConnection();

} // namespace platform::win32
