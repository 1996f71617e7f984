// The unzip runner in a test program that has no unzip.exe beside it.
#include "forms/form_UnZip.h"
#include "platform/exception.h"
#include "tests/support/process.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::Window;
using test_support::WindowScript;
using testing::ElementsAre;

// The current directory holds a working unzip.exe: the runner must not take that one.
TEST(UnZipFormMissingToolTest, TellsTheUserWhereTheToolBelongsAndFails) {
    const test_support::TemporaryDirectory directory;
    // Declared after the temporary directory and so destroyed before it: Windows refuses to remove
    // a directory that is still a process's current one.
    const test_support::ScopedCurrentDirectory current(directory.Path());
    test_support::WriteFileBytes(
        directory / "unzip.exe",
        test_support::ReadFileBytes(test_support::WindowsPathOfHostPath(TRVKAU_UNZIP_EXE_FILE)));
    const std::string zip = directory / "package.zip";
    // The package is valid, so a failure here comes from the missing tool and not from the zip.
    test_support::WriteFileBytes(zip, test_support::MakeZip({{"file.txt", "content"}}));
    WindowScript script;
    script.Expect("Unzip", [](Window&) {});
    script.Expect("Error", [](Window& window) {
        EXPECT_NO_THROW((void)window.Control(
            "Failed to execute unzip.exe. With TrolvikAutoUpdate you should have got an "
            "unzip.exe-file. That file must be extracted to the same directory as "
            "TrolvikAutoUpdate.exe."));
        window.Click("OK");
    });
    TUnZipForm form;
    form.SetZipAndTarget(zip, directory.Path());
    TRunLog log;

    try {
        form.RunUnzip(false, log);
        // Reached when RunUnzip returns normally, which would mean that the failure went
        // unreported.
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        // The exception carries a shorter text than the message box the user sees.
        EXPECT_EQ(error.Message(), "Failed to execute unzip.exe");
    }

    EXPECT_FALSE(form.Visible());
    // The command line is logged even though the tool could not be started.
    EXPECT_THAT(log, ElementsAre("unzip.exe -o \"" + zip + "\" -d \"" + directory.Path() + "\""));
    // Had the copy in the current directory been run, it would have unpacked this file.
    EXPECT_FALSE(test_support::PathExists(directory / "file.txt"));
}

} // namespace
