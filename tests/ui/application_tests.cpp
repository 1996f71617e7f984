/*
 * Runs the application's event loop with probe forms while a WindowScript plays the user, and
 * checks how the loop ends, what becomes of errors thrown in handlers and how the screen cursor
 * changes around a modal form. The script's steps are registered before the loop or modal call
 * starts, since that call returns only once a step has led to its end.
 */
#include "platform/exception.h"
#include "tests/support/window_script.h"
#include "tests/ui/probe_form.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;
using ui::Application;

class ApplicationTest : public testing::Test {};

// Runs action once condition holds, looking again after each round of events.
void WhenReady(Window& window, std::function<bool()> condition,
               std::function<void(Window&)> action) {
    if (condition()) {
        action(window);
        return;
    }
    // Passes copies of condition and action on to the next round, because this call has returned
    // by the time they are used.
    window.Then([condition, action](Window& same) { WhenReady(same, condition, action); });
}

TEST_F(ApplicationTest, RunEndsWhenTheMainFormIsClosed) {
    ProbeForm mainForm("Main");
    WindowScript script;
    script.Expect("Main", [](Window& window) { window.CloseFromTitleBar(); });
    Application::Run(mainForm);
    EXPECT_FALSE(mainForm.Visible());
    EXPECT_FALSE(Application::Terminated());
}

TEST_F(ApplicationTest, TerminateEndsTheOpenModalFormsWithCancelAndThenTheLoop) {
    ProbeForm mainForm("Main");
    ProbeForm question("Question");
    // Starts at a value that is no modal result, so the final 2 (cancel) proves that ShowModal
    // returned into the click handler before Run ended.
    int questionResult = -1;
    mainForm.onPlainClick = [&] {
        questionResult = question.ShowModal();
    };
    question.onPlainClick = [] {
        Application::Terminate();
    };
    WindowScript script;
    script.Expect("Main", [](Window& window) { window.Click("PlainButton"); })
        .Expect("Question", [](Window& window) { window.Click("PlainButton"); });
    Application::Run(mainForm);
    EXPECT_EQ(questionResult, 2);
}

TEST_F(ApplicationTest, RunReportsAnErrorOfAHandlerTitledWithTheApplicationTitleAndGoesOn) {
    Application::SetTitle("Trolvik Auto Update 1.1");
    ProbeForm mainForm("Main");
    mainForm.onPlainClick = [] {
        throw Exception("Unzip process failed");
    };
    bool reported = false;
    WindowScript script;
    script
        .Expect("Main",
                [&](Window& window) {
                    window.Click("PlainButton");
                    // The report opens while the main form's click is being handled, so closing
                    // must wait until the report was answered and the main form is enabled again.
                    // The window is captured by copy because the check outlives this step.
                    WhenReady(
                        window, [&reported, window] { return reported && window.Enabled(); },
                        [](Window& goesOn) { goesOn.CloseFromTitleBar(); });
                })
        .Expect("Trolvik Auto Update 1.1", [&](Window& report) {
            EXPECT_FALSE(report.IsProgramForm());
            EXPECT_EQ(report.Control("Unzip process failed").kind, ui::ControlKind::Label);
            reported = true;
            report.PressKey(Key::Enter);
        });
    Application::Run(mainForm);
    EXPECT_TRUE(reported);
}

TEST_F(ApplicationTest, ProcessMessagesRaisesAnErrorOfAHandler) {
    ProbeForm form;
    form.onTick = [&] {
        // Stops the timer before throwing, so that later rounds do not raise the error again.
        form.Timer1.SetEnabled(false);
        throw Exception("tick failed");
    };
    WindowScript script;
    script.Expect("Probe", [](Window&) {});
    form.Show();
    form.Timer1.SetEnabled(true);
    bool raised = false;
    // A tick arrives only while messages are processed. The loop gives it 200 rounds of at least 5
    // ms, about a second, and then fails instead of hanging.
    for (int round = 0; round < 200 && !raised; ++round) {
        try {
            Application::ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "tick failed");
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    form.Hide();
}

TEST_F(ApplicationTest, AModalFormShowsTheDefaultCursorAndGivesTheBusyOneBack) {
    ProbeForm form;
    std::optional<ui::Cursor> during;
    WindowScript script;
    script.Expect("Probe", [&](Window& window) {
        during = ui::Screen::GetCursor();
        window.PressKey(Key::Escape);
    });
    ui::Screen::SetCursor(ui::Cursor::Busy);
    form.ShowModal();
    EXPECT_EQ(during, ui::Cursor::Default);
    EXPECT_EQ(ui::Screen::GetCursor(), ui::Cursor::Busy);
    // The cursor belongs to the whole screen object, not to the form, so it would stay busy for
    // the tests that follow.
    ui::Screen::SetCursor(ui::Cursor::Default);
}

} // namespace
