#pragma once

#include <exception>
#include <string>

namespace ui {

class Form;

// The window system's application object: one per process, used from the user-interface thread.
class Application {
public:
    // The application title: caption of the main window and of the plain message boxes.
    static const std::string& Title();
    static void SetTitle(const std::string& title);

    // Lets the window system handle every pending event once, then returns; before the first form
    // there are none. An error that an event handler raised meanwhile leaves here.
    static void ProcessMessages();

    // Lets the window system handle one event, waiting for it when none is pending (the program
    // sleeps meanwhile), then returns. An error that an event handler raised leaves here.
    static void HandleMessage();

    // Shows mainForm and runs the event loop until it has closed or Terminate has been called.
    // Errors that leave an event handler are shown by ShowException and the loop goes on.
    static void Run(Form& mainForm);

    // Asks the event loop to end after the current event; open modal forms end with mrCancel.
    // Terminated stays true until Run has returned.
    static void Terminate();
    [[nodiscard]] static bool Terminated();

    // The default error report: a message box with the error's message and an error icon, titled
    // with the application title.
    static void ShowException(const std::exception& error);
};

enum class Cursor { Default, Busy };

// The screen: its size in pixels and the program-wide cursor, which shows over every window of the
// program while it is not Default (over the first form too, when it was set before).
class Screen {
public:
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static Cursor GetCursor();
    static void SetCursor(Cursor cursor);
};

} // namespace ui
