#include "forms/form_UnZip.h"

#include "forms/unzip_arguments.h"

#include "platform/argument_quoting.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "ui/application.h"
#include "ui/background_work.h"
#include "ui/dialogs.h"
#include "updater/unzip_failure.h"

#include <array>
#include <chrono>
#include <exception>
#include <thread>

using namespace platform;
using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "Unzip",
    .client = {314, 94},
    .border = BorderStyle::Sizeable,
    .titleBarButtons = true,
    .designedPosition = Point{37, 38},
};

constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::ProgressBar,
     .name = "ProgressBar1",
     .bounds = {8, 67, 298, 17},
     .anchors = anchor::Left | anchor::Right | anchor::Bottom},
    {.kind = ControlKind::Label,
     .name = "Label1",
     .bounds = {8, 44, 80, 13},
     .caption = "Unziping file ...",
     .options = option::AutoSize,
     .anchors = anchor::Left | anchor::Bottom},
    {.kind = ControlKind::Timer, .name = "Timer1", .interval = 200},
});

constexpr std::uint32_t kTerminatedExitCode = 80;
constexpr auto kFullBarPause = std::chrono::milliseconds(500);

const std::string kStartFailure =
    "Failed to execute unzip.exe. With TrolvikAutoUpdate you should have got an unzip.exe-file. "
    "That file must be extracted to the same directory as TrolvikAutoUpdate.exe.";

} // namespace

TUnZipForm::TUnZipForm()
    : Form(Layout, Controls), ProgressBar1(Find<ProgressBar>("ProgressBar1")),
      Label1(Find<Label>("Label1")), Timer1(Find<Timer>("Timer1")) {
    OnTimer(Timer1, &TUnZipForm::Timer1Timer);
    OnCloseQuery(&TUnZipForm::FormCloseQuery);
    FormCreate();
}

TUnZipForm::~TUnZipForm() = default;

void TUnZipForm::FormCreate() {
    // Made ticking, like every timer; it ticks only while a child runs.
    Timer1.SetEnabled(false);
    FRunning = false;
}

void TUnZipForm::SetZipAndTarget(const std::string& zipFile, const std::string& targetDir) {
    SetZipFile(zipFile);
    SetTargetDir(targetDir);
    Label1.SetCaption("Unzipping " + zipFile + " ...");
}

void TUnZipForm::SetZipFile(const std::string& zipFile) {
    FZipFile = zipFile;
}

void TUnZipForm::SetTargetDir(const std::string& targetDir) {
    FTargetDir = targetDir;
}

void TUnZipForm::RunUnzip(bool AskBeforeOverwrite, TRunLog& log,
                          const std::function<void()>& verify) {
    if (FRunning) {
        return;
    }
    FSuccess = false;
    FExitCode.reset();
    if (!AskBeforeOverwrite) {
        Show();
    }
    log.push_back(CommandLine(AskBeforeOverwrite, FZipFile, FTargetDir));
    // unzip.exe takes a zip path with a wildcard character ("[" may be in any folder name) for a
    // pattern, and ends with status 0 when no file matches it: a missing package would count as
    // unpacked. The tool sees the path exactly as this program does, so this test decides for it.
    if (FileExists(FZipFile)) {
        StartChild(AskBeforeOverwrite);
        WaitForChild();
    }
    if (!FSuccess) {
        MessageBox("ERROR: Unzip process failed!", "Error", mb::Ok | mb::IconError);
        Hide();
        throw EUnzipFailed("Unzip process failed", FExitCode);
    }
    if (verify) {
        Verify(verify);
    }
    if (Visible()) {
        ProgressBar1.SetPosition(ProgressBar1.Max());
        Application::ProcessMessages();
        std::this_thread::sleep_for(kFullBarPause);
        Hide();
    }
}

std::string TUnZipForm::CommandLine(bool AskBeforeOverwrite, const std::string& zipFile,
                                    const std::string& targetDir) {
    return std::string("unzip.exe ") + (AskBeforeOverwrite ? "" : "-o ") + QuoteArgument(zipFile) +
           " -d " + QuoteArgument(targetDir);
}

void TUnZipForm::StartChild(bool AskBeforeOverwrite) {
    const UnzipArguments arguments = ShortUnzipArguments(FZipFile, FTargetDir);
    // By its full path: a search by name would also look in the current directory, where any
    // unzip.exe might lie.
    FProcessInfo =
        ChildProcess::Start(ProgramDirectory() + "\\unzip.exe",
                            CommandLine(AskBeforeOverwrite, arguments.zipFile, arguments.targetDir),
                            AskBeforeOverwrite ? ConsoleWindow::OwnWindow : ConsoleWindow::None,
                            arguments.workingDirectory);
    if (!FProcessInfo.HasProcess()) {
        MessageBox(kStartFailure, "Error", mb::Ok | mb::IconError);
        Hide();
        throw Exception("Failed to execute unzip.exe");
    }
}

// The window stays live while the files are compared, which takes a while for a large package.
void TUnZipForm::Verify(const std::function<void()>& verify) {
    try {
        RunAwayFromWindowThread(verify, [] {});
    } catch (const std::exception& failure) {
        MessageBox(failure.what(), "Error", mb::Ok | mb::IconError);
        Hide();
        throw;
    }
}

void TUnZipForm::WaitForChild() {
    FRunning = true;
    Timer1.SetEnabled(true);
    while (FRunning) {
        Application::HandleMessage();
    }
}

void TUnZipForm::Timer1Timer() {
    Timer1.SetEnabled(false);
    const std::optional<std::uint32_t> status = FProcessInfo.ExitCode();
    if (status == kStillActive) {
        Timer1.SetEnabled(true);
        ProgressBar1.StepIt();
        return;
    }
    FExitCode = status;
    if (!status.has_value()) {
        // The end of a child whose status cannot be read stays unknown: it is stopped and the
        // unpacking counts as failed.
        FProcessInfo.Terminate(0);
    }
    EndRun(status == 0U);
}

bool TUnZipForm::FormCloseQuery() {
    if (FRunning) {
        AskToTerminate();
    }
    return !FRunning;
}

void TUnZipForm::AskToTerminate() {
    Timer1.SetEnabled(false);
    const int answer =
        MessageBox("You should try to finish unzip normally.\r\rTerminate it anyway?", "Warning",
                   mb::YesNo | mb::IconQuestion | mb::DefButton2 | mb::TaskModal);
    if (answer == mrYes) {
        FProcessInfo.Terminate(kTerminatedExitCode);
        FExitCode = kTerminatedExitCode;
        EndRun(false);
    } else {
        Timer1.SetEnabled(true);
    }
}

void TUnZipForm::EndRun(bool success) {
    FSuccess = success;
    FRunning = false;
    FProcessInfo.Release();
}
