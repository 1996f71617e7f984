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

using testing::ElementsAre;
using testing_support::CrLfLines;
using testing_support::NonEmptyCrLfLines;
using testing_support::PathExists;
using testing_support::ReadFileBytes;

class ProgramTest : public testing::Test {
protected:
    ProgramTest() {
        testing_support::MakeDirectory(GameDirectory());
        // r987 is installed and the nightly server offers r987: nothing to install.
        std::filesystem::copy_file(
            testing_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            GameDirectory() + "\\trolvik.exe");
        nightlyServer_.Serve("/devs/rev", test_support::Reply::Document("987\n"));
        // Unattended unless the command line says otherwise; no network and no game start.
        testing_support::WriteFileBytes(
            IniPath(), CrLfLines({"[Paths]", "TrolvikDir=" + GameDirectory(), "[SelfUpdate]",
                                  "CheckForUpdates=1", "CheckForSelfUpdates=0", "[Other]",
                                  "SkipGUI=1", "ShouldTrolvikBeStarted=0"}));
    }

    std::uint32_t RunProgram(const std::string& arguments) {
        const std::string program = testing_support::WindowsPathOfHostPath(TRVKAU_PROGRAM_FILE);
        return testing_support::RunProcess(program, "\"" + program + "\" " + arguments,
                                           directory_.Path(), 60000);
    }

    [[nodiscard]] std::string IniPath() const { return directory_ / "TrolvikAutoUpdate.ini"; }
    [[nodiscard]] std::string GameDirectory() const { return directory_ / "game"; }
    [[nodiscard]] std::string LogPath() const {
        return GameDirectory() + "\\TrolvikAutoUpdate.log";
    }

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
    testing_support::TemporaryDirectory directory_;
    test_support::LoopbackHttpServer nightlyServer_{
        testing_support::CompiledInPort(server_addresses::kNightlyServer)};
};

TEST_F(ProgramTest, UnattendedRunWritesTheRunLogAndTheSettingsFileAndExitsWithZero) {
    EXPECT_EQ(RunProgram(""), 0u);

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

TEST_F(ProgramTest, NoautoSwitchSkipsTheRunButStillSavesTheSettings) {
    EXPECT_EQ(RunProgram("/NOAUTO"), 0u);

    EXPECT_FALSE(PathExists(LogPath()));
    EXPECT_EQ(NonEmptyCrLfLines(IniPath()), ExpectedSettingsFile());
}

} // namespace
