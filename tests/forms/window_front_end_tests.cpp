// The update run's front end on the real windows: each call shows its window with the run's texts
// and gives back what the user answered there.
#include "forms/form_Information.h"
#include "forms/window_front_end.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using test_support::Window;
using test_support::WindowScript;

class WindowFrontEndTest : public testing::Test {
protected:
    WindowFrontEnd frontEnd_;
    WindowScript script_;
};

struct WarningCase {
    const char* name;
    const char* button;
    bool abort;
};

class UnreadableRevisionWarningTest : public WindowFrontEndTest,
                                      public testing::WithParamInterface<WarningCase> {};

TEST_P(UnreadableRevisionWarningTest, IsAWarningWithAbortAndIgnore) {
    script_.Expect("Warning", [](Window& box) {
        EXPECT_EQ(box.Control("Message").caption, "Failed to read the revision");
        box.Click(GetParam().button);
    });

    EXPECT_EQ(frontEnd_.WarnUnreadableRevision("Failed to read the revision"), GetParam().abort);
    EXPECT_EQ(script_.WindowsSeen(), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, UnreadableRevisionWarningTest,
                         testing::Values(WarningCase{"Abort", "Abort", true},
                                         WarningCase{"Ignore", "Ignore", false}),
                         test_support::CaseName());

TEST_F(WindowFrontEndTest, TheUpdateQuestionShowsTheRunsTextsAndReportsBothAnswers) {
    script_.Expect("Upgrade Trolvik to r988?", [](Window& question) {
        EXPECT_EQ(question.Control("Memo1").caption, "Do you wish to upgrade?");
        question.Click("SkipDialogNextTimeCB");
        question.Then([](Window& ticked) { ticked.Click("YesButton"); });
    });
    bool skipNextTime = false;

    EXPECT_TRUE(
        frontEnd_.AskToUpdate("Do you wish to upgrade?", "Upgrade Trolvik to r988?", skipNextTime));
    EXPECT_TRUE(skipNextTime);
}

// Nothing on screen holds the step back: the notice comes once it has ended, with the caller's
// text, and stays for the time asked.
TEST_F(WindowFrontEndTest, TheNoticeComesAfterTheStepAndStaysForTheTimeAsked) {
    std::optional<Window> notice;
    std::string noticeText;
    script_.Expect("", [&](Window& window) {
        notice = window;
        noticeText = window.Control("Label1").caption;
    });
    int windowsDuringStep = -1;
    std::chrono::steady_clock::time_point stepEnded;

    frontEnd_.RunThenShowNotice(
        "Starting Trolvik nightly ...",
        [&] {
            windowsDuringStep = script_.WindowsSeen();
            stepEnded = std::chrono::steady_clock::now();
        },
        std::chrono::milliseconds(300));

    EXPECT_GE(std::chrono::steady_clock::now() - stepEnded, std::chrono::milliseconds(300));
    EXPECT_EQ(windowsDuringStep, 0);
    EXPECT_EQ(noticeText, "Starting Trolvik nightly ...");
    ASSERT_TRUE(notice.has_value());
    EXPECT_FALSE(notice->IsOpen());
}

TEST_F(WindowFrontEndTest, AStepThatFailsShowsNoNotice) {
    EXPECT_THROW(frontEnd_.RunThenShowNotice(
                     "Starting Trolvik nightly ...",
                     [] { throw Exception("Socket Error # 10061"); },
                     std::chrono::milliseconds(300)),
                 Exception);

    EXPECT_EQ(script_.WindowsSeen(), 0);
}

// A step in the background, started from a window of the program in view, as a run starts from the
// configuration window.
class BackgroundStepTest : public WindowFrontEndTest {
protected:
    void SetUp() override {
        script_.Expect("", [this](Window& window) { shown_ = window; });
        form_.Show();
        ui::Application::ProcessMessages();
        ASSERT_TRUE(shown_.has_value());
    }

    void TearDown() override { form_.Close(); }

    TInformationForm form_;
    std::optional<Window> shown_;
};

// While a document is fetched away from the window thread, the window the user started it from
// takes no input, so that no second run can start; it takes input again afterwards.
TEST_F(BackgroundStepTest, KeepsTheShownWindowsFromInput) {
    bool enabledDuringStep = true;

    frontEnd_.RunInBackground(
        [&](const platform::StopSignal&) { enabledDuringStep = shown_->Enabled(); });

    EXPECT_FALSE(enabledDuringStep);
    EXPECT_TRUE(shown_->Enabled());
}

// When the session ends during the step, the step is told to stop, and the window thread waits for
// it to end before it answers the system.
TEST_F(BackgroundStepTest, IsToldToStopWhenTheSessionEnds) {
    bool stopped = false;

    frontEnd_.RunInBackground([&](const platform::StopSignal& stop) {
        shown_->EndSession();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop.Requested() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stopped = stop.Requested();
    });

    EXPECT_TRUE(stopped);
}

// An exchange asks for a proxy's credentials away from the window thread: the sign-in window
// opens on the window thread, and its answer reaches the exchange.
TEST_F(BackgroundStepTest, AsksForProxyCredentialsOnTheWindowThread) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::thread::id askedOn;
    script_.Expect("Proxy sign-in", [&](Window& window) {
        askedOn = std::this_thread::get_id();
        window.EnterText("UserNameEdit", "troll");
        window.EnterText("PasswordEdit", "secret");
        window.Click("OkButton");
    });
    bool answered = false;
    std::string userName;
    std::string password;
    bool remember = true;

    frontEnd_.RunInBackground([&](const platform::StopSignal&) {
        answered =
            frontEnd_.AskProxyCredentials("10.0.0.8:3128", false, userName, password, remember);
    });

    EXPECT_EQ(askedOn, windowThread);
    EXPECT_TRUE(answered);
    EXPECT_EQ(userName, "troll");
    EXPECT_EQ(password, "secret");
    EXPECT_FALSE(remember);
}

// The session ends while the sign-in window is open: the exchange is told to stop, and the window
// thread does not wait for an exchange that waits for it.
TEST_F(BackgroundStepTest, SessionEndWhileAskingForProxyCredentialsDoesNotHang) {
    script_.Expect("Proxy sign-in", [](Window& window) {
        window.EndSession();
        window.Then([](Window& ended) { ended.Dismiss(); });
    });
    bool stopped = false;
    bool answered = true;

    frontEnd_.RunInBackground([&](const platform::StopSignal& stop) {
        std::string userName;
        std::string password;
        bool remember = false;
        answered =
            frontEnd_.AskProxyCredentials("10.0.0.8:3128", false, userName, password, remember);
        stopped = stop.Requested();
    });

    EXPECT_FALSE(answered);
    EXPECT_TRUE(stopped);
}

TEST_F(WindowFrontEndTest, TheChangeLogShowsOneLineEachAndReportsTheBox) {
    script_.Expect("Change Log", [](Window& window) {
        EXPECT_EQ(window.Control("Memo1").caption, "r988 | dev1\r\nTrolls find their way home");
        window.Click("CloseButton");
    });

    EXPECT_FALSE(
        frontEnd_.ShowChangeLog({"r988 | dev1", "Trolls find their way home"}, "Change Log"));
}

TEST_F(WindowFrontEndTest, AMessageIsAPlainBoxWithTheTitleTheRunGave) {
    frontEnd_.SetTitle("Trolvik Auto Update 1.1");
    script_.Expect("Trolvik Auto Update 1.1", [](Window& box) {
        EXPECT_EQ(box.Control("Message").caption, "ERROR: Failed to download file");
        box.PressKey(test_support::Key::Enter);
    });

    frontEnd_.ShowMessage("ERROR: Failed to download file");

    EXPECT_EQ(script_.WindowsSeen(), 1);
}

TEST_F(WindowFrontEndTest, TheBusyCursorGivesWayToTheOneInForceBefore) {
    for (const ui::Cursor before : {ui::Cursor::Default, ui::Cursor::Busy}) {
        ui::Screen::SetCursor(before);

        frontEnd_.ShowBusy(true);
        EXPECT_EQ(ui::Screen::GetCursor(), ui::Cursor::Busy);
        frontEnd_.ShowBusy(false);

        EXPECT_EQ(ui::Screen::GetCursor(), before);
    }
    ui::Screen::SetCursor(ui::Cursor::Default);
}

} // namespace
