// A name lookup that never answers: these tests run where the system's resolver asks a name server
// that takes every question and answers none (tests/support/silent-dns), so the resolver itself
// would wait for minutes. Cancel, the session's end and the connect limit end the wait.
#include "forms/form_Information.h"
#include "forms/window_front_end.h"
#include "lookup/network_error.h"
#include "lookup/transfer_progress.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/stop_signal.h"
#include "platform/tcp_connection.h"
#include "tests/support/never_stopped.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_script.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using test_support::Window;
using namespace std::chrono_literals;

const std::string kUnansweredHost = "unanswered.trolvik.test";

// Also the proof that the lookup hangs here: one that failed would not time out.
TEST(UnansweredLookupTest, EndsWhenTheConnectLimitRunsOut) {
    const Clock::time_point start = Clock::now();
    EXPECT_THROW(platform::ConnectTcp(kUnansweredHost, 80, {.connect = 1500ms, .inactivity = 1s},
                                      test_support::kNeverStopped),
                 platform::TcpTimeout);
    const Clock::duration took = Clock::now() - start;
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 2500ms);
}

class UnansweredLookupNoticeTest : public testing::Test {
protected:
    test_support::TemporaryDirectory directory_;
    WindowFrontEnd frontEnd_;
};

TEST_F(UnansweredLookupNoticeTest, CancelEndsTheDownloadWithinASecond) {
    Clock::time_point asked;
    test_support::WindowScript script;
    script.Expect("", [&asked](Window& notice) {
        std::this_thread::sleep_for(500ms);
        asked = Clock::now();
        notice.Click("Cancel");
    });

    EXPECT_THROW(frontEnd_.RunDownloadBehindNotice(
                     "Please wait while downloading Trolvik nightly...",
                     [this](TransferProgress& progress) {
                         DownloadFile("http://" + kUnansweredHost +
                                          "/win32/TRVK-win32-nightly-r987.zip",
                                      directory_ / "TRVK-win32-nightly-r987.zip", &progress);
                     }),
                 TransferCancelled);

    EXPECT_LT(Clock::now() - asked, 1s);
}

// A run started from a window in view, as from the configuration window, waits for a name when the
// user's session ends: the exchange ends at once, so the end of the session does not wait for the
// lookup.
TEST_F(UnansweredLookupNoticeTest, TheSessionsEndEndsTheExchangeWithinASecond) {
    std::optional<Window> shown;
    test_support::WindowScript script;
    script.Expect("", [&shown](Window& window) { shown = window; });
    TInformationForm form;
    form.Show();
    ui::Application::ProcessMessages();
    ASSERT_TRUE(shown.has_value());

    Clock::time_point ended;
    frontEnd_.RunInBackground([&](const platform::StopSignal& stop) {
        std::thread session([&] {
            std::this_thread::sleep_for(500ms);
            ended = Clock::now();
            shown->EndSession();
        });
        EXPECT_THROW(GetUrlText("http://" + kUnansweredHost + "/devs/rev", stop),
                     TransferCancelled);
        session.join();
    });

    EXPECT_LT(Clock::now() - ended, 1s);
    form.Close();
}

} // namespace
