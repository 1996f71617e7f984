// Starts the built TrolvikAutoUpdate.exe as its own process, as a user or a scheduled task would.
#include "lookup/server_addresses.h"
#include "tests/support/compiled_in_servers.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::CrLfLines;
using test_support::NonEmptyCrLfLines;
using test_support::PathExists;
using test_support::ReadFileBytes;
using testing::ElementsAre;

// Gives each test its own temporary directory with a settings file and a game subdirectory, and a
// loopback server on the port compiled in for the nightly server. GoogleTest builds a new fixture
// for each test, so no log or saved settings carry over from one to the next.
class ProgramTest : public testing::Test {
protected:
    // The directory and the server are members, so both exist before this body runs, although they
    // are declared at the end of the class.
    ProgramTest() {
        test_support::MakeDirectory(GameDirectory());
        // r987 is installed and the nightly server offers r987: nothing to install.
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            GameDirectory() + "\\trolvik.exe");
        nightlyServer_.Serve("/devs/rev", test_support::Reply::Document("987\n"));
        // Unattended unless the command line says otherwise; no network and no game start.
        test_support::WriteFileBytes(
            IniPath(), CrLfLines({"[Paths]", "TrolvikDir=" + GameDirectory(), "[SelfUpdate]",
                                  "CheckForUpdates=1", "CheckForSelfUpdates=0", "[Other]",
                                  "SkipGUI=1", "ShouldTrolvikBeStarted=0"}));
    }

    std::uint32_t RunProgram(const std::string& arguments) {
        const std::string program = test_support::WindowsPathOfHostPath(TRVKAU_PROGRAM_FILE);
        // A command line starts with the program's own name, which the child skips when it reads
        // its arguments. The quotes keep a path with spaces in one piece.
        return test_support::RunProcess(program, "\"" + program + "\" " + arguments,
                                        directory_.Path(), 60000);
    }

    std::uint32_t RunProgramClosingItsWindow(const std::string& arguments) {
        const std::string program = test_support::WindowsPathOfHostPath(TRVKAU_PROGRAM_FILE);
        // Set through the last argument of the call. Without this check, a program that ended with
        // the right status but showed no window would pass.
        bool windowShown = false;
        const std::uint32_t status = test_support::RunProcessClosingWindow(
            program, "\"" + program + "\" " + arguments, directory_.Path(), 60000,
            "Trolvik Auto Update 1.1", windowShown);
        EXPECT_TRUE(windowShown);
        return status;
    }

    [[nodiscard]] std::string IniPath() const { return directory_ / "TrolvikAutoUpdate.ini"; }
    [[nodiscard]] std::string GameDirectory() const { return directory_ / "game"; }
    [[nodiscard]] std::string LogPath() const {
        return GameDirectory() + "\\TrolvikAutoUpdate.log";
    }

    // The file as the program is expected to save it, which differs from what the constructor
    // wrote: CheckForUpdates=1 is gone, and settings that were not given, such as
    // AskBeforeOverwrite=0, have been added. The tests compare whole vectors, so the order of the
    // lines counts too.
    [[nodiscard]] std::vector<std::string> ExpectedSettingsFile() const {
        return {"[Paths]",
                "TrolvikDir=" + GameDirectory(),
                "[SelfUpdate]",
                "CheckForSelfUpdates=0",
                "[Other]",
                "SkipGUI=1",
                "ShouldTrolvikBeStarted=0",
                "AskBeforeOverwrite=0",
                "AutoClearZipCache=1",
                "SkipChangeLog=0",
                "AlwaysUpdateTrolvikWhenPossible=1",
                "[Revision]",
                "RevisionLookupSource=0"};
    }

private:
    // Declared before the server, so it is destroyed after it.
    test_support::TemporaryDirectory directory_;
    test_support::LoopbackHttpServer nightlyServer_{
        test_support::CompiledInPort(server_addresses::kNightlyServer)};
};

TEST_F(ProgramTest, UnattendedRunWritesTheRunLogAndTheSettingsFileAndExitsWithZero) {
    EXPECT_EQ(RunProgram(""), 0u);

    // The whole log is compared, so the odd spellings are part of the expected text and must match
    // what the program writes. The served "987\n" appears as target revision 987; the installed
    // revision is 987 as well, so the log goes from the comparison straight to the decision not to
    // start the game.
    EXPECT_EQ(ReadFileBytes(LogPath()),
              CrLfLines({"** Logging Settings BEGIN **",
                         "ConfPath = " + IniPath(),
                         "TrolvikDir = " + GameDirectory(),
                         "CheckForUpdaterUpdates = False",
                         "AskBeforeOverwrite = False",
                         "AutoClearZipCache = 1",
                         "SkipConfigurationWindow = True",
                         "SkipChangeLog = False",
                         "AskBeforeUpdateNightly = True",
                         "ShouldTrolvikBeStarted = False",
                         "RevisionLookupSource = 0",
                         "** Logging Settings END **",
                         "",
                         "procedure CheckForUpdates",
                         "ForceUpdate = False",
                         "Target Revision: 987",
                         "Checking which revsion is installed localy at the moment ...",
                         "Installed revision: 987",
                         "Pre checking if reported revision for current revision source is "
                         "diferent than installed",
                         "User don't want Trolvik to be started"}));
    EXPECT_EQ(NonEmptyCrLfLines(IniPath()), ExpectedSettingsFile());
}

// The configuration window opens instead; closing it ends the program.
TEST_F(ProgramTest, NoautoSwitchOpensTheWindowAndStillSavesTheSettings) {
    // The settings file says SkipGUI=1, so the window can open only if the switch overrides it,
    // here also in capitals.
    EXPECT_EQ(RunProgramClosingItsWindow("/NOAUTO"), 0u);

    // An unattended run would have left a log here, so its absence shows that closing the window
    // started no update.
    EXPECT_FALSE(PathExists(LogPath()));
    EXPECT_EQ(NonEmptyCrLfLines(IniPath()), ExpectedSettingsFile());
}

} // namespace
