// The unzip runner with the real unzip.exe beside this test program, on archives made here.
#include "forms/form_UnZip.h"
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_files.h"
#include "tests/support/window_script.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using test_support::MakeZip;
using test_support::PathExists;
using test_support::ReadFileBytes;
using test_support::TemporaryDirectory;
using test_support::Window;
using test_support::WindowScript;
using test_support::WriteFileBytes;
using testing::ElementsAre;

// This is the text inside the error box. The exception that RunUnzip throws carries a different
// text, "Unzip process failed", so the tests check the two separately.
const std::string kFailureText = "ERROR: Unzip process failed!";

class UnZipFormTest : public testing::Test {
protected:
    UnZipFormTest() { test_support::MakeDirectory(target_); }

    // The archive holds a folder entry and one file below it, so a successful run leaves the
    // content in data\file.txt under target_, where the tests read it back.
    void WritePackage(const std::string& content) {
        WriteFileBytes(zip_, MakeZip({{"data/", ""}, {"data/file.txt", content}}));
    }

    // Runs the form like the updater does and gives the error message, empty on success.
    std::string Run(bool askBeforeOverwrite) {
        // Each call uses a form of its own. Whether RunUnzip returns or throws, the form must be
        // hidden again by then, so both paths check it before the result goes back.
        TUnZipForm form;
        form.SetZipAndTarget(zip_, target_);
        try {
            form.RunUnzip(askBeforeOverwrite, log_);
        } catch (const Exception& error) {
            EXPECT_FALSE(form.Visible());
            return error.Message();
        }
        EXPECT_FALSE(form.Visible());
        return {};
    }

    // Builds the exact line that the run must log. Both paths stand in quotes because they contain
    // spaces, and "-o " comes before the archive only when the tool may overwrite without asking.
    [[nodiscard]] std::string CommandLine(bool askBeforeOverwrite) const {
        return std::string("unzip.exe ") + (askBeforeOverwrite ? "" : "-o ") + "\"" + zip_ +
               "\" -d \"" + target_ + "\"";
    }

    // Queues the error box as the next window, so call it after the script already expects the
    // windows that come before it. The control is looked up by its text, which makes the lookup
    // itself the check of the message.
    static void AnswerFailureBox(WindowScript& script) {
        script.Expect("Error", [](Window& window) {
            EXPECT_NO_THROW((void)window.Control(kFailureText));
            window.Click("OK");
        });
    }

    // The declaration order matters: zip_ and target_ are built from directory_, and the
    // constructor body then creates the folder that target_ names.
    TemporaryDirectory directory_;
    std::string zip_ = directory_ / "nightly package r987.zip";
    std::string target_ = directory_ / "Trolvik game dir";
    TRunLog log_;
};

TEST_F(UnZipFormTest, ShowsProgressAndOverwritesWithoutAskingOnPathsWithSpaces) {
    WritePackage("new content");
    test_support::MakeDirectory(target_ + "\\data");
    // An older file at the same path makes this a real overwrite. Without -o the tool would stop
    // to ask about it.
    WriteFileBytes(target_ + "\\data\\file.txt", "old content");
    WindowScript script;
    script.Expect("Unzip", [this](Window& window) {
        EXPECT_TRUE(window.FrameKind().closeBox);
        EXPECT_EQ(window.ScreenBounds().left, 37);
        EXPECT_EQ(window.ScreenBounds().top, 38);
        EXPECT_EQ(window.ClientSize().width, 314);
        EXPECT_EQ(window.ClientSize().height, 94);
        const auto label = window.Control("Label1");
        EXPECT_EQ(label.caption, "Unzipping " + zip_ + " ...");
        EXPECT_EQ(label.bounds.left, 8);
        EXPECT_EQ(label.bounds.top, 44);
        const auto bar = window.Control("ProgressBar1");
        EXPECT_EQ(bar.kind, ui::ControlKind::ProgressBar);
        EXPECT_EQ(bar.bounds.left, 8);
        EXPECT_EQ(bar.bounds.top, 67);
        EXPECT_EQ(bar.bounds.width, 298);
        EXPECT_EQ(bar.bounds.height, 17);
    });

    EXPECT_EQ(Run(false), "");

    EXPECT_THAT(log_, ElementsAre(CommandLine(false)));
    EXPECT_EQ(ReadFileBytes(target_ + "\\data\\file.txt"), "new content");
}

TEST_F(UnZipFormTest, AskingModeNeverShowsTheWindowAndLeavesOutTheOverwriteOption) {
    // Nothing to overwrite, so the tool asks nothing and ends by itself.
    WritePackage("content");
    const WindowScript noWindows;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(true), "");
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_THAT(log_, ElementsAre(CommandLine(true)));
    EXPECT_EQ(ReadFileBytes(target_ + "\\data\\file.txt"), "content");
    // The end of the child is noticed at the first tick after it, without the pause of a shown
    // window.
    RecordProperty(
        "milliseconds",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    // The limit is far above what unpacking one tiny file takes, so it catches a run that keeps
    // waiting after the tool has ended.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

TEST_F(UnZipFormTest, AToolThatFailsGivesTheFailureBox) {
    // Plain text has no zip structure, so the tool starts, finds no archive and exits with an
    // error. The progress window therefore still comes first, and the failure box after it.
    WriteFileBytes(zip_, "this is not a zip archive");
    WindowScript script;
    script.Expect("Unzip", [](Window&) {});
    AnswerFailureBox(script);

    EXPECT_EQ(Run(false), "Unzip process failed");
    // The command line is in the log even though the run failed.
    EXPECT_THAT(log_, ElementsAre(CommandLine(false)));
}

struct CloseCase {
    const char* name;
    const char* answer;
    const char* error;
};

// UnZipFormTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CloseWhileRunningTest : public UnZipFormTest,
                              public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWhileRunningTest, AsksWhetherToTerminateTheTool) {
    // The package unpacks to 4,194,304 bytes. The tool must still be running when the title bar
    // close arrives, because the question is about a running tool.
    WritePackage(std::string(std::size_t{4} * 1024 * 1024, 'x'));
    const std::string answer = GetParam().answer;
    WindowScript script;
    script.Expect("Unzip", [](Window& window) {
        window.Then([](Window& running) { running.CloseFromTitleBar(); });
    });
    // The answer is captured by value, so the handler does not depend on the local variable. "No"
    // must have the focus, which makes a careless Enter leave the tool running.
    script.Expect("Warning", [answer](Window& window) {
        EXPECT_NO_THROW((void)window.Control("You should try to finish unzip normally.\r\r"
                                             "Terminate it anyway?"));
        EXPECT_EQ(window.FocusedControl(), "No");
        window.Click(answer);
    });
    // Only "Yes" leads to a third window. After "No" the tool finishes its work and Run gives back
    // an empty error.
    if (answer == "Yes") {
        AnswerFailureBox(script);
    }

    EXPECT_EQ(Run(false), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWhileRunningTest,
                         testing::Values(CloseCase{"NoLetsTheRunEndNormally", "No", ""},
                                         CloseCase{"YesEndsItAsAFailure", "Yes",
                                                   "Unzip process failed"}),
                         test_support::CaseName());

TEST_F(UnZipFormTest, RunUnzipWhileTheToolRunsDoesNothing) {
    WritePackage("content");
    TUnZipForm form;
    form.SetZipAndTarget(zip_, target_);
    // The nested call gets its own log, so a second start would show up there and not be confused
    // with the outer run's single line.
    TRunLog nestedLog;
    WindowScript script;
    script.Expect("Unzip", [&](Window& window) {
        // This calls the same form again from inside the outer RunUnzip, which is still handling
        // window messages while its tool runs.
        window.Then([&](Window&) { form.RunUnzip(false, nestedLog); });
    });

    form.RunUnzip(false, log_);

    EXPECT_THAT(log_, ElementsAre(CommandLine(false)));
    EXPECT_TRUE(nestedLog.empty());
}

} // namespace
