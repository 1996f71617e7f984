#include "tests/support/window_script.h"
#include "tests/ui/probe_form.h"
#include "ui/application.h"
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

namespace {

using ui::Cursor;
using ui::Screen;

HCURSOR CursorChosenBy(HWND window) {
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

class BusyCursorTest : public testing::Test {
protected:
    void TearDown() override {
        Screen::SetCursor(Cursor::Default);
        form_.reset();
    }

    // Shows the probe form and returns its window.
    HWND ShowForm() {
        form_.emplace();
        script_.Expect("Probe", [](test_support::Window&) {});
        form_->Show();
        ui::Application::ProcessMessages();
        return FindWindowA(ui::win32::FormClassName, "Probe");
    }

    test_support::WindowScript script_;
    std::optional<ProbeForm> form_;
};

// The screen cursor is the program's: while it is busy, every window of the program and each of
// their controls show it, whatever their own cursor.
TEST_F(BusyCursorTest, ShowsOverTheFormsAndTheirControlsUntilReset) {
    HWND window = ShowForm();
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
}

// A run sets the busy cursor before it shows anything; the first form shows it all the same.
TEST_F(BusyCursorTest, SetBeforeTheFirstFormShowsOverIt) {
    Screen::SetCursor(Cursor::Busy);
    HWND window = ShowForm();
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(CursorChosenBy(window), LoadCursorA(nullptr, IDC_WAIT));
}

} // namespace
