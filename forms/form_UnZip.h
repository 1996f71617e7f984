#pragma once

#include "platform/process.h"
#include "ui/form.h"
#include "updater/run_log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Unpacks a package with the unzip.exe beside the program and waits for it with the user interface
// live: the window is the progress display and the owner of the child process. One window serves
// one unpacking: create it, SetZipAndTarget, RunUnzip, free it.
class TUnZipForm : public ui::Form {
public:
    TUnZipForm();
    ~TUnZipForm() override;
    TUnZipForm(const TUnZipForm&) = delete;
    TUnZipForm& operator=(const TUnZipForm&) = delete;
    TUnZipForm(TUnZipForm&&) = delete;
    TUnZipForm& operator=(TUnZipForm&&) = delete;

    void SetZipAndTarget(const std::string& zipFile, const std::string& targetDir);
    void SetZipFile(const std::string& zipFile);
    void SetTargetDir(const std::string& targetDir);

    // Returns when the tool has ended with success and verify, run away from the window thread,
    // has returned. Without AskBeforeOverwrite the window shows and the tool overwrites silently;
    // with it the window stays hidden and the tool asks in a console of its own. Fails with "Failed
    // to execute unzip.exe", "Unzip process failed" (EUnzipFailed) or verify's error after telling
    // the user. Does nothing while a child is running already.
    void RunUnzip(bool AskBeforeOverwrite, TRunLog& log, const std::function<void()>& verify = {});

    // Asks whether to kill the running child; kills it on Yes.
    void AskToTerminate();

private:
    void FormCreate();
    bool FormCloseQuery();
    void Timer1Timer();

    // The tool's command line; with the full paths, the run-log line.
    [[nodiscard]] static std::string
    CommandLine(bool AskBeforeOverwrite, const std::string& zipFile, const std::string& targetDir);
    void StartChild(bool AskBeforeOverwrite);
    void Verify(const std::function<void()>& verify);
    void WaitForChild();
    void EndRun(bool success);

    ui::ProgressBar ProgressBar1;
    ui::Label Label1;
    ui::Timer Timer1;
    platform::ChildProcess FProcessInfo;
    // The last exit status read from the child; nothing when none could be read.
    std::optional<std::uint32_t> FExitCode;
    bool FRunning = false;
    std::string FZipFile;
    std::string FTargetDir;
    bool FSuccess = false;
};
