#pragma once

#include "platform/form.h"
#include "platform/process.h"
#include "updater/run_log.h"

#include <cstdint>
#include <string>

// Unpacks a package with the unzip.exe beside the program and waits for it with the user interface
// live: the window is the progress display and the owner of the child process. One window serves
// one unpacking: create it, SetZipAndTarget, RunUnzip, free it.
class TUnZipForm : public platform::Form {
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

    // Returns when the tool has ended with success. Without AskBeforeOverwrite the window shows and
    // the tool overwrites silently; with it the window stays hidden and the tool asks in a console
    // of its own. Fails with "Failed to execute unzip.exe" or "Unzip process failed" after telling
    // the user. Does nothing while a child is running already.
    void RunUnzip(bool AskBeforeOverwrite, TRunLog& log);

    // Asks whether to kill the running child; kills it on Yes.
    void AskToTerminate();

private:
    void FormCreate();
    void FormDestroy();
    bool FormCloseQuery();
    void Timer1Timer();

    // The tool's command line, which is also the run-log line.
    [[nodiscard]] std::string CommandLine(bool AskBeforeOverwrite) const;
    void StartChild(const std::string& commandLine, bool AskBeforeOverwrite);
    void WaitForChild();
    void EndRun(bool success);

    platform::ProgressBar ProgressBar1;
    platform::Label Label1;
    platform::Timer Timer1;
    platform::ChildProcess FProcessInfo;
    std::uint32_t FExitCode = 0;
    bool FRunning = false;
    std::string FZipFile;
    std::string FTargetDir;
    bool FSuccess = false;
};
