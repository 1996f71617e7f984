/*
 * Shows the new-version notice through its static function, answers it with keys and clicks, and
 * checks the two flags the call hands back. The script is set up first, because the call returns
 * once the notice has closed, and the script is what closes it. The different answers run as one
 * parameterised test over a table of cases; a separate test walks the focus round the buttons and
 * past the message text.
 */
#include "forms/form_NewUpdaterVersion.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

// Passed to the form as its title and used by the script to find the window, so the two cannot
// drift apart.
constexpr const char* Caption = "New version of Trolvik Auto Update";

struct AnswerCase {
    const char* name;
    void (*answer)(Window&);
    bool expectedStopChecking;
    bool expectedQuit;
};

class NewUpdaterVersionAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(NewUpdaterVersionAnswers, GiveTheCheckBoxAndQuit) {
    const AnswerCase& answer = GetParam();
    WindowScript script;
    script.Expect(Caption, answer.answer);
    // Each flag starts as the opposite of what is expected, so a form that leaves one unwritten
    // fails. For QuitGivesQuit, stopChecking goes in true and must come out false, and quit the
    // reverse.
    bool stopChecking = !answer.expectedStopChecking;
    bool quit = !answer.expectedQuit;
    TNewUpdaterVersionForm::ShowNewUpdaterVersion("Version 1.2 is out.", Caption, stopChecking,
                                                  quit);
    EXPECT_EQ(stopChecking, answer.expectedStopChecking);
    EXPECT_EQ(quit, answer.expectedQuit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NewUpdaterVersionAnswers,
    testing::Values(
        AnswerCase{"EscDoesNothingThenEnterPressesOk",
                   [](Window& w) {
                       w.PressKey(Key::Escape);
                       // Checked in a follow-up step, so that Escape has had its effect before the
                       // window is asked whether it is open.
                       w.Then([](Window& stillOpen) {
                           EXPECT_TRUE(stillOpen.IsOpen());
                           stillOpen.PressKey(Key::Enter);
                       });
                   },
                   false, false},
        AnswerCase{"QuitGivesQuit", [](Window& w) { w.Click("QuitButton"); }, false, true},
        AnswerCase{"EnterPressesTheFocusedButton",
                   [](Window& w) {
                       w.PressKey(Key::Tab);
                       w.Then([](Window& moved) {
                           EXPECT_EQ(moved.FocusedControl(), "QuitButton");
                           moved.PressKey(Key::Enter);
                       });
                   },
                   false, true},
        AnswerCase{"TickedOkStopsChecking",
                   [](Window& w) {
                       w.Click("NoMoreUpdatesCB");
                       w.Then([](Window& ticked) { ticked.Click("OkButton"); });
                   },
                   true, false},
        AnswerCase{"ClosingOtherwiseIsNotQuit", [](Window& w) { w.Dismiss(); }, false, false}),
    test_support::CaseName());

TEST(NewUpdaterVersionTest, TheMessageIsSelectableButNotATabStop) {
    WindowScript script;
    script.Expect(Caption, [](Window& window) {
        // Ok, Quit, the check box, and round to Ok again: the message is never visited.
        window.PressKey(Key::Tab);
        window.PressKey(Key::Tab);
        window.PressKey(Key::Tab);
        window.Then([](Window& moved) {
            EXPECT_EQ(moved.FocusedControl(), "OkButton");
            EXPECT_EQ(moved.Control("Memo1").caption, "Get it at\r\nhttp://example.net/x.zip");
            moved.PressKey(Key::Enter);
        });
    });
    bool stopChecking = false;
    bool quit = false;
    TNewUpdaterVersionForm::ShowNewUpdaterVersion("Get it at\r\nhttp://example.net/x.zip", Caption,
                                                  stopChecking, quit);
}

} // namespace
