// The program entry run in-process, so that its error box can be seen and answered. Its nightly
// server listens on a port of the test's own once a test starts one.
#include "app/program_entry.h"

#include "tests/support/loopback_http_server.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/working_directory_test.h"
#include "ui/application.h"
#include "ui/form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using test_support::Key;
using test_support::MakeDirectory;
using test_support::PathExists;
using test_support::Window;
using test_support::WindowScript;

struct ErrorBox {
    std::string text;
    bool settingsFileExisted = false; // while the box was shown
};

class ProgramEntryTest : public WorkingDirectoryTest {
protected:
    // Runs the program and answers the one error box that it must show. In the interactive mode
    // the configuration window comes first and is closed; an unattended run here fails before it
    // shows anything, since no revision document can be had.
    ErrorBox RunExpectingErrorBox(const CommandLineArguments& arguments, bool interactive = false) {
        ErrorBox seen;
        WindowScript script;
        if (interactive) {
            script.Expect("Trolvik Auto Update 1.1",
                          [](Window& window) { window.CloseFromTitleBar(); });
        }
        script.Expect("Error", [&](Window& box) {
            seen.text = box.Control("Message").caption;
            seen.settingsFileExisted = PathExists(IniPath());
            std::vector<std::string> buttons;
            for (const auto& control : box.Controls()) {
                if (control.kind == ui::ControlKind::Button) {
                    buttons.push_back(control.name);
                }
            }
            EXPECT_THAT(buttons, testing::ElementsAre("OK"));
            box.PressKey(Key::Enter);
        });
        RunTrolvikAutoUpdate(arguments, {},
                             test_support::LoopbackServerAddresses({.nightly = nightlyPort_}));
        EXPECT_EQ(script.WindowsSeen(), interactive ? 2 : 1);
        return seen;
    }

    [[nodiscard]] static std::string FailureText(const std::string& message) {
        return "Trolvik Auto Update 1.1 failed because \"" + message +
               "\". The program will now exit.";
    }

    const std::uint16_t nightlyPort_ = test_support::ClosedLoopbackPort();
};

TEST_F(ProgramEntryTest, ASettingsFileThatCannotBeWrittenIsReportedInOneErrorBox) {
    MakeDirectory(IniPath());

    EXPECT_EQ(RunExpectingErrorBox({}, true).text, FailureText("Unable to write to " + IniPath()));
}

TEST_F(ProgramEntryTest, ARunThatFailedIsReportedAfterTheSettingsWereSaved) {
    test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ");
    // The run log cannot replace a directory of its name.
    MakeDirectory(Directory() / "TrolvikAutoUpdate.log");

    const ErrorBox box = RunExpectingErrorBox({"/auto"});

    const std::string logPath = Directory() / "TrolvikAutoUpdate.log";
    EXPECT_THAT(box.text, testing::StartsWith("Trolvik Auto Update 1.1 failed because \"Cannot "
                                              "create file \"" +
                                              logPath + "\": "));
    EXPECT_THAT(box.text, testing::EndsWith("\". The program will now exit."));
    EXPECT_TRUE(box.settingsFileExisted) << "the box came before the settings were saved";
    EXPECT_THAT(test_support::NonEmptyCrLfLines(IniPath()), testing::Contains("SkipGUI=0"));
}

TEST_F(ProgramEntryTest, AFailedSaveOfTheSettingsTakesThePlaceOfTheRunsError) {
    test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ");
    MakeDirectory(Directory() / "TrolvikAutoUpdate.log");
    MakeDirectory(IniPath());

    EXPECT_EQ(RunExpectingErrorBox({"-auto"}).text, FailureText("Unable to write to " + IniPath()));
}

// A revision server that sends without end fills no memory: the run ends in a network error, which
// the exit policy reports like any other.
TEST_F(ProgramEntryTest, ARevisionDocumentWithoutEndIsReportedInOneErrorBox) {
    test_support::WriteFileBytes(Directory() / "trolvik.exe", "MZ");
    test_support::WriteFileBytes(
        IniPath(), test_support::CrLfLines({"[SelfUpdate]", "CheckForSelfUpdates=0"}));
    test_support::LoopbackHttpServer nightlyServer(nightlyPort_);
    test_support::Reply endless{{{.bytes = "HTTP/1.1 200 OK\r\n\r\n"}}, true};
    endless.steps.insert(endless.steps.end(), 40,
                         {.bytes = std::string(std::size_t{64} * 1024, '9')});
    nightlyServer.Serve("/devs/rev", endless);

    EXPECT_EQ(RunExpectingErrorBox({"/auto"}).text,
              FailureText("The document at " + nightlyServer.Url("/devs/rev") +
                          " is larger than 1048576 bytes"));
}

} // namespace
