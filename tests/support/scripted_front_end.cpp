/*
 * Stands in for the user interface in tests: nothing is shown and nobody is waited for. Its
 * methods note what they were asked through Record, except RunInBackground, and answer from fields
 * that the test sets beforehand. Work handed over as a function runs at once on the caller's
 * thread, so it has ended when the method returns. Whether a call is recorded before or after that
 * work decides the order the test sees.
 */
#include "tests/support/scripted_front_end.h"

namespace test_support {

namespace {

const char* KindName(FrontEndCall::Kind kind) {
    switch (kind) {
    case FrontEndCall::Kind::UpdateQuestion:
        return "UpdateQuestion";
    case FrontEndCall::Kind::UnreadableRevisionWarning:
        return "UnreadableRevisionWarning";
    case FrontEndCall::Kind::NewUpdaterVersion:
        return "NewUpdaterVersion";
    case FrontEndCall::Kind::Notice:
        return "Notice";
    case FrontEndCall::Kind::ChangeLog:
        return "ChangeLog";
    case FrontEndCall::Kind::Message:
        return "Message";
    case FrontEndCall::Kind::Unzip:
        return "Unzip";
    case FrontEndCall::Kind::CloseGameQuestion:
        return "CloseGameQuestion";
    case FrontEndCall::Kind::WaitNotice:
        return "WaitNotice";
    case FrontEndCall::Kind::ProxySignIn:
        return "ProxySignIn";
    case FrontEndCall::Kind::RepairQuestion:
        return "RepairQuestion";
    }
    // Reached only by a value outside the enumerators. As the switch has no default, compilers can
    // warn when a new kind lacks its case.
    return "?";
}

} // namespace

// GoogleTest finds this overload by its name and the argument's namespace, and uses it to print a
// call in failure messages.
void PrintTo(const FrontEndCall& call, std::ostream* out) {
    *out << KindName(call.kind) << " [" << call.caption << "] " << call.text;
}

void ScriptedFrontEnd::Record(FrontEndCall::Kind kind, std::string caption, std::string text) {
    calls_.push_back({kind, std::move(caption), std::move(text)});
    // The call is stored first, so onCall receives the stored entry and can already count it among
    // the recorded ones.
    if (onCall) {
        onCall(calls_.back());
    }
}

bool ScriptedFrontEnd::AskToUpdate(const std::string& message, const std::string& caption,
                                   bool& skipNextTime) {
    Record(FrontEndCall::Kind::UpdateQuestion, caption, message);
    // Set whatever the answer is, so a test can combine a ticked box with a no.
    skipNextTime = tickCheckBox;
    return answerYes;
}

bool ScriptedFrontEnd::WarnUnreadableRevision(const std::string& warning) {
    Record(FrontEndCall::Kind::UnreadableRevisionWarning, "", warning);
    return chooseAbort;
}

void ScriptedFrontEnd::ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                             bool& stopChecking, bool& quit) {
    Record(FrontEndCall::Kind::NewUpdaterVersion, caption, message);
    stopChecking = tickCheckBox;
    quit = chooseQuit;
}

void ScriptedFrontEnd::RunThenShowNotice(const std::string& text, const std::function<void()>& step,
                                         std::chrono::milliseconds /*shownFor*/) {
    // The step comes first, so calls recorded during it stand before the notice, and a step that
    // throws leaves no notice behind. The display time is ignored.
    step();
    Record(FrontEndCall::Kind::Notice, "", text);
}

void ScriptedFrontEnd::RunDownloadBehindNotice(
    const std::string& text, const std::function<void(TransferProgress&)>& download) {
    Record(FrontEndCall::Kind::Notice, "", text);
    TransferProgress progress;
    // Cancelled before the download begins, so it meets the cancellation at its first check; it is
    // still called.
    if (cancelNotice) {
        progress.Cancel();
    }
    download(progress);
}

void ScriptedFrontEnd::RunInBackground(
    const std::function<void(const platform::StopSignal&)>& step) {
    // This signal is never requested, so a step that only ends on a stop request would not return.
    const platform::StopSignal neverRequested;
    step(neverRequested);
}

bool ScriptedFrontEnd::ShowChangeLog(const std::vector<std::string>& lines,
                                     const std::string& caption) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line break goes between lines, not after the last: "a" and "b" become "a\r\nb", and
        // no lines give an empty text.
        text += (i == 0 ? "" : "\r\n") + lines[i];
    }
    Record(FrontEndCall::Kind::ChangeLog, caption, text);
    return tickCheckBox;
}

void ScriptedFrontEnd::ShowMessage(const std::string& message) {
    Record(FrontEndCall::Kind::Message, "", message);
}

void ScriptedFrontEnd::RunUnzip(const std::string& zipFile, const std::string& targetDir,
                                bool askBeforeOverwrite, TRunLog& log,
                                const std::function<void()>& verify) {
    // The zip file is kept as the caption and the target directory as the text.
    Record(FrontEndCall::Kind::Unzip, zipFile, targetDir);
    if (unzip) {
        unzip(zipFile, targetDir, askBeforeOverwrite, log);
    }
    // Runs also when no unzip function is set, but not when that function throws.
    verify();
}

bool ScriptedFrontEnd::AskToCloseGame(const std::string& message) {
    Record(FrontEndCall::Kind::CloseGameQuestion, "", message);
    // Answers are used in order, and the index moves only while some are left: {true, false} gives
    // true, false and from then on false.
    return closeGameAnswered_ < closeGameAnswers.size() && closeGameAnswers[closeGameAnswered_++];
}

bool ScriptedFrontEnd::WaitBehindNotice(
    const std::string& text, const std::function<void(const platform::StopSignal&)>& wait) {
    Record(FrontEndCall::Kind::WaitNotice, "", text);
    platform::StopSignal stop;
    if (cancelWait) {
        // Requested before the wait starts, so wait still runs and has to notice the stop itself.
        stop.Request();
    }
    wait(stop);
    return !cancelWait;
}

bool ScriptedFrontEnd::AskProxyCredentials(const std::string& proxy, bool refused,
                                           std::string& userName, std::string& password,
                                           bool& remember) {
    Record(FrontEndCall::Kind::ProxySignIn, "", proxy + (refused ? " refused" : ""));
    // Noted before the answer overwrites it: this is the name the caller offered.
    proxyUserNamesShown.push_back(userName);
    // With the answers used up the sign-in counts as declined, and the caller's name, password and
    // remember stay untouched.
    if (proxyAnswered_ == proxyAnswers.size()) {
        return false;
    }
    const ProxyAnswer& answer = proxyAnswers[proxyAnswered_++];
    userName = answer.userName;
    password = answer.password;
    remember = answer.remember;
    return true;
}

bool ScriptedFrontEnd::AskToRepair(const std::string& message) {
    Record(FrontEndCall::Kind::RepairQuestion, "", message);
    return answerRepair;
}

} // namespace test_support
