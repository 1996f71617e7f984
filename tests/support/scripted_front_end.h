#pragma once

#include "updater/update_front_end.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// One thing the update run showed or asked, as the scripted front end saw it.
struct FrontEndCall {
    enum class Kind {
        UpdateQuestion,
        UnreadableRevisionWarning,
        NewUpdaterVersion,
        Notice,
        ChangeLog,
        Message,
        Unzip,
        CloseGameQuestion,
        WaitNotice,
        ProxySignIn,
        RepairQuestion,
    };

    Kind kind;
    std::string caption; // the window's caption; the package for Unzip; empty where none is given
    std::string text;    // the message or notice; the lines joined by CR LF for ChangeLog, as the
                         // window shows them; the target directory for Unzip; for ProxySignIn the
                         // proxy, then " refused" when it refused the last answer

    bool operator==(const FrontEndCall&) const = default;
};

void PrintTo(const FrontEndCall& call, std::ostream* out);

// Stands in for the windows of the update run: records every call in order and answers as the
// test has set it up. The check box of the question, of the new-version notice and of the
// change-log window is ticked when tickCheckBox is set.
class ScriptedFrontEnd : public UpdateFrontEnd {
public:
    using UnzipAction = std::function<void(const std::string& zipFile, const std::string& targetDir,
                                           bool askBeforeOverwrite, TRunLog& log)>;

    bool answerYes = false;
    bool tickCheckBox = false;
    bool chooseAbort = false;
    bool chooseQuit = false;
    // What the unzip runner does; without one it succeeds and does nothing. The run's check of the
    // unpacking follows, as it does after the real tool.
    UnzipAction unzip;
    // The answers to the question to close the game, in order: true for Retry. Cancel after them.
    std::vector<bool> closeGameAnswers;
    // Whether the user cancels the wait for another run; otherwise the wait runs to its end.
    bool cancelWait = false;
    // The answers of the proxy sign-in window, in order: user name, password and "Remember these".
    // Cancel after them.
    struct ProxyAnswer {
        std::string userName;
        std::string password;
        bool remember = false;
    };
    std::vector<ProxyAnswer> proxyAnswers;
    // The user names the sign-in window showed first, one for each time it was asked.
    std::vector<std::string> proxyUserNamesShown;
    // The answer to the question whether to reinstall the files the check found wrong.
    bool answerRepair = false;
    // Whether the user cancels the work behind the download notice before it begins.
    bool cancelNotice = false;
    // Called with each call once it is recorded, to look at the state of things at that moment.
    std::function<void(const FrontEndCall&)> onCall;

    // The title the run gave, and whether it shows the busy cursor now.
    std::string title;
    bool busy = false;

    [[nodiscard]] const std::vector<FrontEndCall>& Calls() const noexcept { return calls_; }

    void SetTitle(const std::string& newTitle) override { title = newTitle; }
    void ShowBusy(bool nowBusy) noexcept override { busy = nowBusy; }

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
    void Record(FrontEndCall::Kind kind, std::string caption, std::string text);

    std::vector<FrontEndCall> calls_;
    std::size_t closeGameAnswered_ = 0;
    std::size_t proxyAnswered_ = 0;
};

} // namespace test_support
