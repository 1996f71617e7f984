#include "forms/window_front_end.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/game_fixture.h"
#include "ui/application.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace {

using test_support::Window;
using test_support::WindowScript;
using testing::ElementsAre;

// The updater's working directory is not the game directory, so a game started without the
// proper one would show it.
class StartTrolvikTest : public WorkingDirectoryTest {
protected:
    static void SetUpTestSuite() { ui::Application::Initialize(); }

    StartTrolvikTest() {
        updater_.FTrolvikDir = game_.Path();
        script_.Expect("", [this](Window& window) {
            notice_ = window;
            EXPECT_EQ(window.Control("Label1").caption, "Starting Trolvik nightly ...");
        });
    }

    // Runs StartTrolvik and checks that the notice was there for its two seconds and is gone.
    TRunLog Start() {
        TRunLog log;
        const auto started = std::chrono::steady_clock::now();
        updater_.StartTrolvik(log);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
        EXPECT_TRUE(notice_.has_value());
        EXPECT_FALSE(notice_.has_value() && notice_->IsOpen());
        return log;
    }

    test_support::TemporaryDirectory game_;
    WindowFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    WindowScript script_;
    std::optional<Window> notice_;
};

TEST_F(StartTrolvikTest, StartsTheGameInTheGameDirectory) {
    std::filesystem::copy_file(test_support::WindowsPathOfHostPath(TRVKAU_GAME_FIXTURE_FILE),
                               game_ / "trolvik.exe");

    EXPECT_THAT(Start(), ElementsAre("procedure StartTrolvik", "Starting Trolvik ...",
                                     "Succeded to start Trolvik :)"));

    EXPECT_EQ(game_fixture::ReportedWorkingDirectory(game_.Path()), game_.Path());
}

TEST_F(StartTrolvikTest, MissingGameIsOnlyLogged) {
    EXPECT_THAT(Start(), ElementsAre("procedure StartTrolvik", "Starting Trolvik ...",
                                     "Failed to start Trolvik :("));
}

} // namespace
