#include "forms/window_front_end.h"

#include "forms/form_DownloadNotice.h"
#include "forms/form_List.h"
#include "forms/form_NewUpdaterVersion.h"
#include "forms/form_ProxySignIn.h"
#include "forms/form_UnZip.h"
#include "forms/form_UpgradeQuestion.h"
#include "forms/form_WaitNotice.h"
#include "forms/please_wait_notice.h"
#include "ui/application.h"
#include "ui/background_work.h"
#include "ui/dialogs.h"

#include <thread>

void WindowFrontEnd::SetTitle(const std::string& title) {
    ui::Application::SetTitle(title);
}

void WindowFrontEnd::ShowBusy(bool busy) noexcept {
    if (busy) {
        cursorBeforeBusy_ = ui::Screen::GetCursor();
        ui::Screen::SetCursor(ui::Cursor::Busy);
    } else if (cursorBeforeBusy_.has_value()) {
        ui::Screen::SetCursor(*cursorBeforeBusy_);
        // Emptied so that a further ShowBusy(false) leaves the cursor alone.
        cursorBeforeBusy_.reset();
    }
}

bool WindowFrontEnd::AskToUpdate(const std::string& message, const std::string& caption,
                                 bool& skipNextTime) {
    return TUpgradeQuestionForm::ShowUpgradeQuestion(message, caption, skipNextTime);
}

bool WindowFrontEnd::WarnUnreadableRevision(const std::string& warning) {
    // Abort alone gives true; Ignore or another result of the dialog gives false.
    return ui::MessageDlg(warning, ui::MsgDlgType::Warning,
                          {ui::MsgDlgBtn::Abort, ui::MsgDlgBtn::Ignore}, 0) == ui::mrAbort;
}

void WindowFrontEnd::ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                           bool& stopChecking, bool& quit) {
    TNewUpdaterVersionForm::ShowNewUpdaterVersion(message, caption, stopChecking, quit);
}

void WindowFrontEnd::RunThenShowNotice(const std::string& text, const std::function<void()>& step,
                                       std::chrono::milliseconds shownFor) {
    const ui::ShownWindowsDisabled disabled;
    // Neither the step nor the pause can be cut short; they are short, and the program waits.
    ui::RunAwayFromWindowThread(step, [] {});
    // Created after the step, so the notice announces something already done and stays up for
    // shownFor.
    const PleaseWaitNotice notice(text);
    ui::RunAwayFromWindowThread([shownFor] { std::this_thread::sleep_for(shownFor); }, [] {});
}

void WindowFrontEnd::RunDownloadBehindNotice(
    const std::string& text, const std::function<void(TransferProgress&)>& download) {
    // Comes before the notice is created, whose own window has to stay usable for Cancel.
    const ui::ShownWindowsDisabled disabled;
    TransferProgress progress;
    const TDownloadNoticeForm notice(text, progress);
    // The first function is the work, the second the way to end it early. Both borrow progress
    // from this frame, so the call must not return before the download has ended.
    ui::RunAwayFromWindowThread([&] { download(progress); }, [&] { progress.Cancel(); });
}

void WindowFrontEnd::RunInBackground(const std::function<void(const platform::StopSignal&)>& step) {
    const ui::ShownWindowsDisabled disabled;
    platform::StopSignal stop;
    // There is no notice to cancel from here, and the step sees the signal as const, so the
    // request comes through the second function.
    ui::RunAwayFromWindowThread([&] { step(stop); }, [&] { stop.Request(); });
}

bool WindowFrontEnd::ShowChangeLog(const std::vector<std::string>& lines,
                                   const std::string& caption) {
    return TListForm::ShowChangeLog(lines, caption);
}

void WindowFrontEnd::ShowMessage(const std::string& message) {
    ui::ShowMessage(message);
}

void WindowFrontEnd::RunUnzip(const std::string& zipFile, const std::string& targetDir,
                              bool askBeforeOverwrite, TRunLog& log,
                              const std::function<void()>& verify) {
    TUnZipForm unzipForm;
    // The paths go in first, because RunUnzip takes them from the form and not as arguments.
    unzipForm.SetZipAndTarget(zipFile, targetDir);
    unzipForm.RunUnzip(askBeforeOverwrite, log, verify);
}

bool WindowFrontEnd::AskToCloseGame(const std::string& message) {
    // The system's own retry box: Retry comes first and is the default, so a player who has closed
    // the game goes on with Enter.
    return ui::MessageBox(message, "Warning", ui::mb::RetryCancel | ui::mb::IconWarning) ==
           ui::mrRetry;
}

bool WindowFrontEnd::WaitBehindNotice(
    const std::string& text, const std::function<void(const platform::StopSignal&)>& wait) {
    const ui::ShownWindowsDisabled disabled;
    platform::StopSignal stop;
    const TWaitNoticeForm notice(text, stop);
    ui::RunAwayFromWindowThread([&] { wait(stop); }, [&] { stop.Request(); });
    // A request made just as the wait was succeeding still gives false: the signal decides, not
    // how the wait ended.
    return !stop.Requested();
}

bool WindowFrontEnd::AskProxyCredentials(const std::string& proxy, bool refused,
                                         std::string& userName, std::string& password,
                                         bool& remember) {
    bool answered = false;
    ui::RunOnWindowThread([&] {
        answered =
            TProxySignInForm::AskProxyCredentials(proxy, refused, userName, password, remember);
    });
    return answered;
}

bool WindowFrontEnd::AskToRepair(const std::string& message) {
    return ui::MessageDlg(message, ui::MsgDlgType::Confirmation,
                          {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}, 0) == ui::mrYes;
}
