#pragma once

#include <string>

namespace platform {

// The window system's application object: one per process, used from the user-interface thread.
class Application {
public:
    // Prepares the window system: common controls, window classes, the automation hook.
    static void Initialize();

    // The application title: caption of the main window and of the plain message boxes.
    static const std::string& Title();
    static void SetTitle(const std::string& title);

    // Lets the window system handle every pending event once, then returns.
    static void ProcessMessages();

    // Runs the event loop until the main window has closed or Terminate has been called.
    static void Run();

    // Asks the event loop to end after the current event.
    static void Terminate();
    [[nodiscard]] static bool Terminated();
};

enum class Cursor { Default, Busy };

// The screen: its size in pixels and the program-wide cursor.
class Screen {
public:
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static Cursor GetCursor();
    static void SetCursor(Cursor cursor);
};

} // namespace platform
