#include "forms/window_front_end.h"
#include "tests/support/case_name.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/game_fixture.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace {

using test_support::Window;
using test_support::WindowScript;
using testing::ElementsAre;

struct GameDirectoryCase {
    const char* name;
    std::string directory; // below the temporary directory; empty: the temporary directory
};

void PrintTo(const GameDirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

// The updater's working directory is not the game directory, so a game started without the
// proper one would show it.
class StartTrolvikTest : public WorkingDirectoryTest {
protected:
    // The expectation has to stand before Start is called, because the notice comes and goes
    // inside StartTrolvik. The handler keeps a copy of the window, which can still be asked
    // afterwards whether it is open.
    StartTrolvikTest() {
        script_.Expect("", [this](Window& window) {
            notice_ = window;
            EXPECT_EQ(window.Control("Label1").caption, "Starting Trolvik nightly ...");
        });
    }

    // Runs StartTrolvik on the game in gameDir and checks that the notice was there for its two
    // seconds and is gone.
    TRunLog Start(const std::string& gameDir) {
        updater_.FTrolvikDir = gameDir;
        TRunLog log;
        // The steady clock is not affected by changes to the system time, so the measured span
        // cannot shrink.
        const auto started = std::chrono::steady_clock::now();
        updater_.StartTrolvik(log);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
        EXPECT_TRUE(notice_.has_value());
        // The first operand keeps an empty notice_ from being dereferenced; a notice that never
        // came is reported by the line above.
        EXPECT_FALSE(notice_.has_value() && notice_->IsOpen());
        return log;
    }

    test_support::TemporaryDirectory games_;
    WindowFrontEnd frontEnd_;
    TUpdater updater_{frontEnd_};
    WindowScript script_;
    std::optional<Window> notice_;
};

class StartTrolvikInDirectoryTest : public StartTrolvikTest,
                                    public testing::WithParamInterface<GameDirectoryCase> {};

TEST_P(StartTrolvikInDirectoryTest, StartsTheGameInTheGameDirectory) {
    std::string gameDir = games_.Path();
    // The plain case puts the game straight into the temporary directory, which exists already; a
    // named directory has to be created first.
    if (!GetParam().directory.empty()) {
        gameDir = games_ / GetParam().directory;
        test_support::MakeDirectory(gameDir);
    }
    // The built fixture is known by its host path, so that is converted for reading, and the copy
    // gets the name under which the updater looks for the game.
    test_support::WriteFileBytes(
        gameDir + "\\trolvik.exe",
        test_support::ReadFileBytes(test_support::WindowsPathOfHostPath(TRVKAU_GAME_FIXTURE_FILE)));

    EXPECT_THAT(Start(gameDir), ElementsAre("procedure StartTrolvik", "Starting Trolvik ...",
                                            "Succeded to start Trolvik :)"));

    // The log tells only that the start succeeded. The game's own report tells where it ran, which
    // would differ if it had inherited the updater's working directory.
    EXPECT_EQ(game_fixture::ReportedWorkingDirectory(gameDir), gameDir);
}

// A space can end the program path in an unquoted command line, so the second case tests the
// quoting.
INSTANTIATE_TEST_SUITE_P(
    GameDirectories, StartTrolvikInDirectoryTest,
    testing::Values(GameDirectoryCase{"Plain", ""},
                    GameDirectoryCase{"WithSpaces", "Trolvik nightly builds"},
                    // Cyrillic: "game" and "Trolvik", which the legacy code page cannot hold.
                    GameDirectoryCase{"OutsideTheCodePage",
                                      "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0 "
                                      "\xD0\xA2\xD1\x80\xD0\xBE\xD0\xBB\xD0\xB2\xD0\xB8"
                                      "\xD0\xBA"}),
    test_support::CaseName{});

TEST_F(StartTrolvikTest, MissingGameIsOnlyLogged) {
    // The directory holds no trolvik.exe. No error leaves StartTrolvik, and only the last log line
    // differs; Start still requires the notice and its two seconds.
    EXPECT_THAT(Start(games_.Path()), ElementsAre("procedure StartTrolvik", "Starting Trolvik ...",
                                                  "Failed to start Trolvik :("));
}

} // namespace
