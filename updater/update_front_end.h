#pragma once

#include "lookup/transfer_progress.h"
#include "platform/stop_signal.h"
#include "updater/run_log.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Everything the update run shows to the user or asks of them. The run itself never makes a
// window: the program hands it the windows of forms/, tests hand it a scripted stand-in, and a run
// without a screen could hand it one that answers from the settings.
class UpdateFrontEnd {
public:
    UpdateFrontEnd() = default;
    UpdateFrontEnd(const UpdateFrontEnd&) = delete;
    UpdateFrontEnd& operator=(const UpdateFrontEnd&) = delete;
    UpdateFrontEnd(UpdateFrontEnd&&) = delete;
    UpdateFrontEnd& operator=(UpdateFrontEnd&&) = delete;
    virtual ~UpdateFrontEnd() = default;

    // The program's title: the caption of the configuration window and of the plain message boxes,
    // the heading of the About window. Set before any window is made.
    virtual void SetTitle(const std::string& title) = 0;

    // While busy, the busy cursor shows over the program's windows; ShowBusy(false) brings back the
    // cursor that was in force when ShowBusy(true) was called.
    virtual void ShowBusy(bool busy) noexcept = 0;

    // The upgrade or downgrade question. True exactly when the user answered Yes; skipNextTime is
    // the state of "Don't ask next time" however the question was closed.
    virtual bool AskToUpdate(const std::string& message, const std::string& caption,
                             bool& skipNextTime) = 0;

    // The warning that the installed revision cannot be read, with Abort and Ignore. True exactly
    // when the user chose Abort.
    virtual bool WarnUnreadableRevision(const std::string& warning) = 0;

    // The notice of a newer updater. stopChecking is the state of its check box; quit is true
    // exactly when the user chose to quit and fetch the new version.
    virtual void ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                       bool& stopChecking, bool& quit) = 0;

    // Runs step, then shows a please-wait notice with text for shownFor and closes it again. The
    // step comes first so that nothing on screen holds it back (the game's start: the player waits
    // for the game, and the notice bridges the moments until its first window). An error of step
    // passes unchanged, and then no notice comes. The step may run away from the window thread: it
    // must not touch a window itself.
    virtual void RunThenShowNotice(const std::string& text, const std::function<void()>& step,
                                   std::chrono::milliseconds shownFor) = 0;

    // Runs download behind the package download notice with text, which shows the progress that
    // download reports in the TransferProgress it is given and lets the user cancel it there. The
    // notice is gone on every way out; an error of download passes unchanged. Like a step before a
    // notice, download must not touch a window.
    virtual void
    RunDownloadBehindNotice(const std::string& text,
                            const std::function<void(TransferProgress&)>& download) = 0;

    // Runs step, which must not touch a window, while the windows go on answering; returns when it
    // has ended and passes its error unchanged. For exchanges that show no notice: step hands the
    // stop signal it is given to its exchange, which the front end requests when the program must
    // end at once (the session ends), so that the exchange ends with TransferCancelled soon.
    virtual void RunInBackground(const std::function<void(const platform::StopSignal&)>& step) = 0;

    // The new entries of the game's change log, one display line each. Returns the state of
    // "Don't show this dialog again" however the window was closed.
    virtual bool ShowChangeLog(const std::vector<std::string>& lines,
                               const std::string& caption) = 0;

    // A message with one OK button.
    virtual void ShowMessage(const std::string& message) = 0;

    // Unpacks zipFile over targetDir with the unzip tool and logs its command line. Once the tool
    // has ended with success, runs verify, which must not touch a window, and returns when verify
    // does. When the tool fails, or verify throws, tells the user and throws (verify's error
    // unchanged). With askBeforeOverwrite the tool asks the user about every file it would
    // replace.
    virtual void RunUnzip(const std::string& zipFile, const std::string& targetDir,
                          bool askBeforeOverwrite, TRunLog& log,
                          const std::function<void()>& verify) = 0;

    // Tells the user, with Retry and Cancel, that the game still runs and must be closed first.
    // True when the user chose Retry; false for Cancel or any other way of closing.
    virtual bool AskToCloseGame(const std::string& message) = 0;

    // Runs wait, which must not touch a window, behind a notice with text and a Cancel button.
    // wait must end soon once the stop signal it is given is requested, which Cancel does (and the
    // program's end). True when wait ended by itself, false when it was stopped; an error of wait
    // passes unchanged.
    virtual bool WaitBehindNotice(const std::string& text,
                                  const std::function<void(const platform::StopSignal&)>& wait) = 0;

    // Asks for the user name and the password that the proxy (host:port) wants, with "Remember
    // these"; refused says that it has just refused the last ones. userName comes in as the field
    // shows it first. False for Cancel; else userName, password and remember hold the answer. An
    // exchange asks this away from the window thread, from a step of RunInBackground or a download
    // of RunDownloadBehindNotice: the window answers on the window thread meanwhile.
    virtual bool AskProxyCredentials(const std::string& proxy, bool refused, std::string& userName,
                                     std::string& password, bool& remember) = 0;

    // What the check of the game files found, and whether to reinstall the files from the package:
    // Yes or No. True exactly when the user answered Yes.
    virtual bool AskToRepair(const std::string& message) = 0;
};

// The busy cursor for as long as it lives.
class BusyCursor {
public:
    explicit BusyCursor(UpdateFrontEnd& frontEnd) : frontEnd_(frontEnd) {
        frontEnd_.ShowBusy(true);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    BusyCursor(BusyCursor&&) = delete;
    BusyCursor& operator=(BusyCursor&&) = delete;
    ~BusyCursor() { frontEnd_.ShowBusy(false); }

private:
    UpdateFrontEnd& frontEnd_;
};
