#include "tests/support/window_script.h"
#include "tests/ui/probe_form.h"
#include "ui/application.h"
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using ui::Cursor;
using ui::Screen;

HCURSOR CursorChosenBy(HWND window) {
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// The screen cursor is the program's: while it is busy, every window of the program and each of
// their controls show it, whatever their own cursor.
TEST(BusyCursorTest, ShowsOverTheFormsAndTheirControlsUntilReset) {
    ui::Application::Initialize();
    ProbeForm form;
    test_support::WindowScript script;
    script.Expect("Probe", [](test_support::Window&) {});
    form.Show();
    ui::Application::ProcessMessages();
    HWND window = FindWindowA(ui::win32::FormClassName, "Probe");
    ASSERT_NE(window, nullptr);
    HWND button = FindWindowExA(window, nullptr, "Button", "Plain");
    ASSERT_NE(button, nullptr);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);

    Screen::SetCursor(Cursor::Busy);
    EXPECT_EQ(CursorChosenBy(window), wait);
    EXPECT_EQ(CursorChosenBy(button), wait);

    Screen::SetCursor(Cursor::Default);
    EXPECT_EQ(CursorChosenBy(window), arrow);
    EXPECT_EQ(CursorChosenBy(button), arrow);
    form.Hide();
}

} // namespace
