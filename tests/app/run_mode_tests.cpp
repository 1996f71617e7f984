/*
 * Checks how ChooseRunMode picks between an unattended and an interactive run. Each row gives the
 * skip flag, the arguments and what lies at trolvik.exe; the test sets this up in its directory,
 * builds a TUpdater on a scripted front end and compares the answer.
 */
#include "app/run_mode.h"

#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "updater/unit_Updater.h"

#include <gtest/gtest.h>

namespace {

// A directory named trolvik.exe exists as a path but is no game, so this value catches a check for
// mere existence.
enum class Game { Installed, DirectoryNamedTrolvikExe, Missing };

struct ModeCase {
    const char* name;
    bool skipGui;
    CommandLineArguments arguments;
    Game game;
    RunMode expected;
};

void PrintTo(const ModeCase& modeCase, std::ostream* out) {
    *out << modeCase.name;
}

// WorkingDirectoryTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RunModeTest : public WorkingDirectoryTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(RunModeTest, GoesUnattendedOnlyWhenAskedForAndTheGameIsInstalledAndNoautoIsAbsent) {
    const ModeCase& modeCase = GetParam();
    const std::string gameFile = Directory() / "trolvik.exe";
    if (modeCase.game == Game::Installed) {
        test_support::WriteFileBytes(gameFile, "MZ");
    } else if (modeCase.game == Game::DirectoryNamedTrolvikExe) {
        test_support::MakeDirectory(gameFile);
    }
    test_support::ScriptedFrontEnd frontEnd;
    TUpdater updater(frontEnd);
    // Set on the object itself, so the row needs no settings file.
    updater.FSkipGUI = modeCase.skipGui;

    EXPECT_EQ(ChooseRunMode(updater, modeCase.arguments), modeCase.expected);
}

constexpr auto kUnattended = RunMode::Unattended;
constexpr auto kInteractive = RunMode::Interactive;

// In AutoAndNoauto the auto switch comes last and still loses, so noauto wins whatever the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunModeTest,
    testing::Values(
        ModeCase{"SkipGuiAndGame", true, {}, Game::Installed, kUnattended},
        ModeCase{"SkipGuiWithoutGame", true, {}, Game::Missing, kInteractive},
        ModeCase{"SkipGuiAndDirectoryNamedTrolvikExe",
                 true,
                 {},
                 Game::DirectoryNamedTrolvikExe,
                 kInteractive},
        ModeCase{"SkipGuiAndNoauto", true, {"/noauto"}, Game::Installed, kInteractive},
        ModeCase{"AutoSwitchAndGame", false, {"/AUTO"}, Game::Installed, kUnattended},
        ModeCase{"DashAutoSwitchAndGame", false, {"-aUtO"}, Game::Installed, kUnattended},
        ModeCase{"AutoSwitchWithoutGame", false, {"/auto"}, Game::Missing, kInteractive},
        ModeCase{"AutoAndNoauto", false, {"-noauto", "/auto"}, Game::Installed, kInteractive},
        ModeCase{"BareAutoWord", false, {"auto"}, Game::Installed, kInteractive},
        ModeCase{"NothingAsked", false, {}, Game::Installed, kInteractive},
        ModeCase{"UnknownArgumentsIgnored",
                 true,
                 {"--auto", "/x", "garbage"},
                 Game::Installed,
                 kUnattended}),
    test_support::CaseName());

} // namespace
