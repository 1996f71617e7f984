#include "ui/application.h"

#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/win32/form_state.h"
#include "ui/win32/form_window.h"
#include "ui/win32/message_pump.h"

// ui::MessageBox, not the system's macro of that name.
#undef MessageBox

namespace ui {
namespace {

std::string title;
Cursor screenCursor = Cursor::Default;

// Lets the window under the mouse choose its cursor again, as moving the mouse would.
void RefreshCursor() {
    POINT position{};
    GetCursorPos(&position);
    HWND window = WindowFromPoint(position);
    if (window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        SendMessageA(
            window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
            MAKELPARAM(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(position.x, position.y)),
                       WM_MOUSEMOVE));
    }
}

} // namespace

const std::string& Application::Title() {
    return title;
}

void Application::SetTitle(const std::string& newTitle) {
    title = newTitle;
}

void Application::ProcessMessages() {
    // Before the first form no event can be meant for the program.
    if (!win32::FormWindowsExist()) {
        return;
    }
    while (win32::PumpMessage(false)) {
    }
}

void Application::HandleMessage() {
    win32::PumpMessage(true);
}

void Application::Run(Form& mainForm) {
    detail::FormState& form = *mainForm.state_;
    win32::SetTerminated(false);
    form.mainForm = true;
    mainForm.Show();
    while (!win32::IsTerminated()) {
        try {
            win32::PumpMessage(true);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
    form.mainForm = false;
    // The loop has ended: message boxes after it, such as an error report, show normally.
    win32::SetTerminated(false);
}

// Only ever called on the UI thread from inside an event, so every loop of ours sees the flag
// before it waits again; a WM_QUIT would outlive the loop and end the next one at once.
void Application::Terminate() {
    win32::SetTerminated(true);
}

bool Application::Terminated() {
    return win32::IsTerminated();
}

void Application::ShowException(const std::exception& error) {
    MessageBox(error.what(), Title(), mb::IconError);
}

int Screen::Width() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int Screen::Height() {
    return GetSystemMetrics(SM_CYSCREEN);
}

Cursor Screen::GetCursor() {
    return screenCursor;
}

void Screen::SetCursor(Cursor cursor) {
    if (cursor == screenCursor) {
        return;
    }
    screenCursor = cursor;
    // Before the first form the cursor is over no window of the program; the first one asks for
    // it as it comes into view.
    if (!win32::FormWindowsExist()) {
        return;
    }
    if (cursor == Cursor::Busy) {
        ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    } else {
        RefreshCursor();
    }
}

} // namespace ui
