// On a Windows that does not give the program UTF-8 as its code page, as those before Windows 10
// version 1903 do, the program says so and ends before it does anything. Wine honours the code
// page of a program's manifest as Windows 10 does; a copy of the installed program whose manifest
// lacks it meets the system code page of Wine's locale, as it would on an older Windows.
#include "tests/e2e/end_to_end_run.h"
#include "tests/support/case_name.h"
#include "tests/support/program_manifest.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

// The installed program in directory, with its manifest as an older Windows reads it.
void CopyProgramWithoutUtf8CodePage(const std::string& directory) {
    const std::string program = directory + "\\TrolvikAutoUpdate.exe";
    test_support::WriteFileBytes(program, test_support::ReadFileBytes(InstalledProgramDirectory() +
                                                                      "\\TrolvikAutoUpdate.exe"));
    std::string manifest = test_support::EmbeddedManifest(program);
    const std::string codePage = "<activeCodePage";
    const std::size_t start = manifest.find(codePage);
    ASSERT_NE(start, std::string::npos) << manifest;
    const std::string end = "</activeCodePage>";
    manifest.erase(start, manifest.find(end, start) + end.size() - start);
    test_support::ReplaceEmbeddedManifest(program, manifest);
}

struct OlderWindowsCase {
    const char* name;
    bool settingsFile;
    const char* arguments;
};

class OlderWindows : public testing::TestWithParam<OlderWindowsCase> {};

TEST_P(OlderWindows, TellsThePlayerAndEndsTouchingNothing) {
    const OlderWindowsCase& start = GetParam();
    EndToEndRun run(false, "");
    run.InstallGame("r987");
    if (start.settingsFile) {
        run.WriteSettings({});
    }
    run.OfferRevisions(990, 988);
    run.ServePackage(990);
    const test_support::TemporaryDirectory programDirectory;
    CopyProgramWithoutUtf8CodePage(programDirectory.Path());
    const Lines before = run.GameDirectoryEntries();
    const std::string settingsBefore =
        start.settingsFile ? test_support::ReadFileBytes(run.SettingsPath()) : "";

    run.StartProgram(start.arguments, programDirectory.Path());

    EXPECT_EQ(run.MeetWindow({.caption = "Trolvik Auto Update", .button = "OK"}),
              (Lines{"OK", "Trolvik Auto Update needs Windows 10 version 1903 or later.", "",
                     "Please update Windows, then start Trolvik Auto Update again."}));
    EXPECT_EQ(run.WaitForProgramEnd(), 0U);
    EXPECT_EQ(run.GameDirectoryEntries(), before);
    if (start.settingsFile) {
        EXPECT_EQ(test_support::ReadFileBytes(run.SettingsPath()), settingsBefore);
    }
    EXPECT_FALSE(run.ServersAsked());
}

INSTANTIATE_TEST_SUITE_P(Starts, OlderWindows,
                         testing::Values(OlderWindowsCase{"FirstStart", false, ""},
                                         OlderWindowsCase{"Unattended", true, "/auto"}),
                         test_support::CaseName());

} // namespace
