#include "forms/window_front_end.h"

#include "forms/form_DownloadNotice.h"
#include "forms/form_List.h"
#include "forms/form_NewUpdaterVersion.h"
#include "forms/form_UnZip.h"
#include "forms/form_UpgradeQuestion.h"
#include "forms/form_WaitNotice.h"
#include "forms/please_wait_notice.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/worker_thread.h"

#include <thread>

bool WindowFrontEnd::AskToUpdate(const std::string& message, const std::string& caption,
                                 bool& skipNextTime) {
    return TUpgradeQuestionForm::ShowUpgradeQuestion(message, caption, skipNextTime);
}

bool WindowFrontEnd::WarnUnreadableRevision(const std::string& warning) {
    return platform::MessageDlg(warning, platform::MsgDlgType::Warning,
                                {platform::MsgDlgBtn::Abort, platform::MsgDlgBtn::Ignore},
                                0) == platform::mrAbort;
}

void WindowFrontEnd::ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                           bool& stopChecking, bool& quit) {
    TNewUpdaterVersionForm::ShowNewUpdaterVersion(message, caption, stopChecking, quit);
}

void WindowFrontEnd::RunThenShowNotice(const std::string& text, const std::function<void()>& step,
                                       std::chrono::milliseconds shownFor) {
    const platform::ShownWindowsDisabled disabled;
    // Neither the step nor the pause can be cut short; they are short, and the program waits.
    platform::RunAwayFromWindowThread(step, [] {});
    const PleaseWaitNotice notice(text);
    platform::RunAwayFromWindowThread([shownFor] { std::this_thread::sleep_for(shownFor); }, [] {});
}

void WindowFrontEnd::RunDownloadBehindNotice(
    const std::string& text, const std::function<void(TransferProgress&)>& download) {
    const platform::ShownWindowsDisabled disabled;
    TransferProgress progress;
    const TDownloadNoticeForm notice(text, progress);
    platform::RunAwayFromWindowThread([&] { download(progress); }, [&] { progress.Cancel(); });
}

void WindowFrontEnd::RunInBackground(const std::function<void(const platform::StopSignal&)>& step) {
    const platform::ShownWindowsDisabled disabled;
    platform::StopSignal stop;
    platform::RunAwayFromWindowThread([&] { step(stop); }, [&] { stop.Request(); });
}

bool WindowFrontEnd::ShowChangeLog(const std::vector<std::string>& lines,
                                   const std::string& caption) {
    return TListForm::ShowChangeLog(lines, caption);
}

void WindowFrontEnd::ShowMessage(const std::string& message) {
    platform::ShowMessage(message);
}

void WindowFrontEnd::RunUnzip(const std::string& zipFile, const std::string& targetDir,
                              bool askBeforeOverwrite, TRunLog& log,
                              const std::function<void()>& verify) {
    TUnZipForm unzipForm;
    unzipForm.SetZipAndTarget(zipFile, targetDir);
    unzipForm.RunUnzip(askBeforeOverwrite, log, verify);
}

bool WindowFrontEnd::AskToCloseGame(const std::string& message) {
    // The system's own retry box: Retry comes first and is the default, so a player who has closed
    // the game goes on with Enter.
    return platform::MessageBox(message, "Warning",
                                platform::mb::RetryCancel | platform::mb::IconWarning) ==
           platform::mrRetry;
}

bool WindowFrontEnd::WaitBehindNotice(
    const std::string& text, const std::function<void(const platform::StopSignal&)>& wait) {
    const platform::ShownWindowsDisabled disabled;
    platform::StopSignal stop;
    const TWaitNoticeForm notice(text, stop);
    platform::RunAwayFromWindowThread([&] { wait(stop); }, [&] { stop.Request(); });
    return !stop.Requested();
}
