/*
 * Compares four real windows with a table of their expected layout. Each case names a function
 * that shows the window and one that finishes it; the script's handler runs in between, while the
 * window is open, and makes the comparisons. Controls are compared by position in the list, so the
 * order in the table is part of the expectation. The question and list windows block their show
 * function until the finish step closes them, while the information window is closed by its own
 * show function.
 */
#include "forms/form_Information.h"
#include "forms/form_List.h"
#include "forms/form_NewUpdaterVersion.h"
#include "forms/form_UpgradeQuestion.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each window as the user gets it: client size, frame, and every control's place, size and text (an
// ampersand marks the access key), read back from the real windows at 96 dpi.
namespace {

using test_support::ExpectBounds;
using test_support::Key;
using test_support::PressEnter;
using test_support::Window;
using test_support::WindowScript;
using ui::Bounds;
using ui::automation::ControlInfo;
using ui::automation::Frame;

struct ExpectedControl {
    std::string name;
    Bounds bounds;
    std::string caption;
};

struct LayoutCase {
    const char* name;
    const char* caption;
    ui::Size client;
    Frame frame;
    std::vector<ExpectedControl> controls;
    const char* focused;
    // Shows the window and returns once it is closed. It runs after the script is set up, so the
    // handler is ready when the window appears.
    void (*show)();
    // Runs last in the handler, when all comparisons are made, because it may close the window.
    void (*finish)(Window&);
};

void ShowUpgradeQuestion() {
    // The flag only satisfies the signature; the layout test does not look at the answer.
    bool skip = false;
    TUpgradeQuestionForm::ShowUpgradeQuestion("Message", "Upgrade Trolvik to r2?", skip);
}

void ShowNewUpdaterVersion() {
    bool stop = false;
    bool quit = false;
    TNewUpdaterVersionForm::ShowNewUpdaterVersion("Message", "New version of Trolvik Auto Update",
                                                  stop, quit);
}

void ShowChangeLog() {
    // The last entry is a single space, which checks that a blank line survives. The three entries
    // become "r2 | dev\r\nline\r\n ", with no line break after the last one.
    TListForm::ShowChangeLog({"r2 | dev", "line", " "}, "Change Log");
}

void ShowInformation() {
    TInformationForm notice;
    // Show does not wait for the user, so the messages must be processed before Close. Otherwise
    // the notice would be gone before the script's handler had looked at it.
    notice.Show();
    ui::Application::ProcessMessages();
    notice.Close();
}

// For the window that its show function closes itself; the handler must not press anything there.
void LeaveOpen(Window&) {
}

class WindowLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(WindowLayout, MatchesTheDesign) {
    const LayoutCase& expected = GetParam();
    WindowScript script;
    // Capturing by reference works because the handler runs inside expected.show(), while the
    // locals of this test still exist.
    script.Expect(expected.caption, [&](Window& window) {
        EXPECT_EQ(window.ClientSize().width, expected.client.width);
        EXPECT_EQ(window.ClientSize().height, expected.client.height);
        const Frame frame = window.FrameKind();
        EXPECT_EQ(frame.titleBar, expected.frame.titleBar);
        EXPECT_EQ(frame.closeBox, expected.frame.closeBox);
        EXPECT_EQ(frame.resizable, expected.frame.resizable);
        EXPECT_EQ(frame.minimizeBox, expected.frame.minimizeBox);
        EXPECT_EQ(frame.maximizeBox, expected.frame.maximizeBox);
        const Bounds outer = window.ScreenBounds();
        // The window must be centred on the screen. Halving odd sizes drops a half, so one pixel
        // of difference is allowed: a width of 423 at left 300 on a 1024 wide screen gives 300 +
        // 211 = 511 against 512.
        EXPECT_LE(std::abs(outer.left + outer.width / 2 - ui::Screen::Width() / 2), 1);
        EXPECT_LE(std::abs(outer.top + outer.height / 2 - ui::Screen::Height() / 2), 1);

        const std::vector<ControlInfo> controls = window.Controls();
        // The loop below indexes both lists with the same i, so a different count must end the
        // comparison here, before it reads past the shorter list.
        ASSERT_EQ(controls.size(), expected.controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Adds the control's name to any failure below, which would otherwise not tell which
            // pass of the loop it came from.
            SCOPED_TRACE(expected.controls[i].name);
            EXPECT_EQ(controls[i].name, expected.controls[i].name);
            ExpectBounds(controls[i].bounds, expected.controls[i].bounds);
            EXPECT_EQ(controls[i].caption, expected.controls[i].caption);
            // Applies to every control, so no check box may start ticked.
            EXPECT_FALSE(controls[i].checked);
        }
        EXPECT_EQ(window.FocusedControl(), expected.focused);
        expected.finish(window);
    });
    expected.show();
}

// Members left out keep the defaults of Frame, so this one asks for nothing beyond a title bar.
constexpr Frame FixedDialog{.titleBar = true};
constexpr Frame Borderless{};
constexpr Frame Resizable{.titleBar = true,
                          .closeBox = true,
                          .resizable = true,
                          .minimizeBox = true,
                          .maximizeBox = true};

// The sizes can be checked against each other when a case changes. In the upgrade question, No
// ends at 339 + 75 = 414, which leaves a margin of 8 in the client width of 422, the same as at
// the left of the memo. In the change log, Close ends at 507 + 75 = 582 of 590, again 8 from the
// edge.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLayout,
    testing::Values(LayoutCase{"UpgradeQuestion",
                               "Upgrade Trolvik to r2?",
                               {422, 100},
                               FixedDialog,
                               {{"Memo1", {8, 8, 406, 55}, "Message"},
                                {"SkipDialogNextTimeCB",
                                 {8, 75, 244, 17},
                                 "&Don't ask next time, just upgrade/downgrade"},
                                {"YesButton", {258, 69, 75, 25}, "&Yes"},
                                {"NoButton", {339, 69, 75, 25}, "&No"}},
                               "YesButton",
                               ShowUpgradeQuestion,
                               PressEnter},
                    LayoutCase{"NewUpdaterVersion",
                               "New version of Trolvik Auto Update",
                               {422, 208},
                               FixedDialog,
                               {{"OkButton", {258, 175, 75, 25}, "&Ok"},
                                {"QuitButton", {339, 175, 75, 25}, "&Quit"},
                                {"NoMoreUpdatesCB",
                                 {8, 135, 385, 17},
                                 "&Don't check for updates of Trolvik Auto Update anymore"},
                                {"Memo1", {8, 8, 406, 127}, "Message"}},
                               "OkButton",
                               ShowNewUpdaterVersion,
                               PressEnter},
                    LayoutCase{"ChangeLog",
                               "Change Log",
                               {590, 479},
                               Resizable,
                               {{"Memo1", {8, 8, 574, 430}, "r2 | dev\r\nline\r\n "},
                                {"SkipDialog", {8, 454, 153, 17}, "&Don't show this dialog again"},
                                {"CloseButton", {507, 446, 75, 25}, "&Close"}},
                               "CloseButton",
                               ShowChangeLog,
                               PressEnter},
                    LayoutCase{"Information",
                               "",
                               {322, 63},
                               Borderless,
                               {{"Label1",
                                 {27, 25, 275, 13},
                                 "Please wait while downloading Trolvik nightly..."}},
                               "",
                               ShowInformation,
                               LeaveOpen}),
    test_support::CaseName());

} // namespace
