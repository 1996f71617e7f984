#pragma once

#include "ui/application.h"
#include "updater/update_front_end.h"

#include <optional>

// The update run's front end on the program's windows: the prompt and notice forms, the change-log
// window, the message dialogs, the unzip window and the notice that waits for another run.
class WindowFrontEnd : public UpdateFrontEnd {
public:
    void SetTitle(const std::string& title) override;
    void ShowBusy(bool busy) noexcept override;
    bool AskToUpdate(const std::string& message, const std::string& caption,
                     bool& skipNextTime) override;
    bool WarnUnreadableRevision(const std::string& warning) override;
    void ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                               bool& stopChecking, bool& quit) override;
    void RunThenShowNotice(const std::string& text, const std::function<void()>& step,
                           std::chrono::milliseconds shownFor) override;
    void RunDownloadBehindNotice(const std::string& text,
                                 const std::function<void(TransferProgress&)>& download) override;
    void RunInBackground(const std::function<void(const platform::StopSignal&)>& step) override;
    bool ShowChangeLog(const std::vector<std::string>& lines, const std::string& caption) override;
    void ShowMessage(const std::string& message) override;
    void RunUnzip(const std::string& zipFile, const std::string& targetDir, bool askBeforeOverwrite,
                  TRunLog& log, const std::function<void()>& verify) override;
    bool AskToCloseGame(const std::string& message) override;
    bool WaitBehindNotice(const std::string& text,
                          const std::function<void(const platform::StopSignal&)>& wait) override;
    bool AskProxyCredentials(const std::string& proxy, bool refused, std::string& userName,
                             std::string& password, bool& remember) override;
    bool AskToRepair(const std::string& message) override;

private:
    // Filled by ShowBusy(true) and emptied by ShowBusy(false); empty means that there is no cursor
    // to restore.
    std::optional<ui::Cursor> cursorBeforeBusy_;
};
