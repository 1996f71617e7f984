/*
 * Shows the program's windows one by one with made-up content and hands each to a visitor. Every
 * scene first queues a Shot for each window it will open, then opens it with a call or loop that
 * lasts until the window has gone. The automation watcher passes each new window to OnWindow,
 * which takes the front Shot and, from a later step of that window, gives its name and close step
 * to the visitor. Closing the window lets the scene's call return, and the next scene begins. The
 * queue is matched by order alone, so shots must be queued in the order in which their windows
 * appear.
 */
#include "tools/screenshots/window_gallery.h"

#include "forms/form_Information.h"
#include "forms/form_List.h"
#include "forms/form_Main.h"
#include "forms/form_NewUpdaterVersion.h"
#include "forms/form_ProxySignIn.h"
#include "forms/form_Revision.h"
#include "forms/form_UpgradeQuestion.h"
#include "forms/window_front_end.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "updater/unit_Updater.h"

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace window_gallery {
namespace {

using ui::automation::Key;
using ui::automation::Window;

// What is planned for one window that has yet to open: the name and close step the visitor
// receives, and how long to wait before it does.
struct Shot {
    std::string name;
    CloseStep close;
    // How long a window that changes by itself runs before it is met.
    std::chrono::milliseconds settle{0};
};

// Filled by Expect and emptied by OnWindow. The window's own name is not compared, so one window
// too many or too few shifts every later shot onto the wrong window.
std::deque<Shot> shots;
// Set by ShowEveryWindow before the watch starts, because window steps call it from then on.
Visit visit;

using Clock = std::chrono::steady_clock;

// Waits without blocking the window: while the time is not up it sleeps briefly and queues itself
// as the window's next step, so events are handled in between. shown is passed on unchanged, so
// the wait counts from the first step. With a settle of 0 the visitor is called on the first pass.
void VisitOnceSettled(Window& window, const Shot& shot, Clock::time_point shown) {
    if (Clock::now() - shown < shot.settle) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window.Then([shot, shown](Window& same) { VisitOnceSettled(same, shot, shown); });
        return;
    }
    // shot belongs to the running step, so a visitor that closes the window from a later step must
    // keep its own copy of the close step.
    visit(shot.name, window, shot.close);
}

void OnWindow(Window& window) {
    // A window that no scene announced is dismissed, so that the call that opened it does not wait
    // for ever for someone to close it.
    if (shots.empty()) {
        window.Dismiss();
        return;
    }
    // Copied before pop_front destroys the element; the step queued below runs later and holds a
    // copy of its own.
    const Shot shot = shots.front();
    shots.pop_front();
    // The first step runs once the window has been painted.
    window.Then([shot](Window& painted) { VisitOnceSettled(painted, shot, Clock::now()); });
}

// Call this before the window opens: the calls that show modal windows return only after the close
// step has run, and a window that meets an empty queue is dismissed unseen.
void Expect(const std::string& name, CloseStep close,
            std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
    shots.push_back(Shot{name, std::move(close), settle});
}

void PressEnter(Window& window) {
    window.PressKey(Key::Enter);
}

void PressEscape(Window& window) {
    window.PressKey(Key::Escape);
}

// The configuration window with typical settings, then the About window opened from it.
void ShowConfigurationWindows() {
    WindowFrontEnd frontEnd;
    TUpdater updater(frontEnd);
    updater.FTrolvikDir = "C:\\Games\\Trolvik";
    updater.FAskBeforeUpdate = true;
    updater.FAskBeforeOverwrite = false;
    updater.FAutoClearZipCache = true;
    updater.FSkipChangeLog = false;
    updater.FCheckForSelfUpdates = true;
    updater.FShouldTrolvikBeStarted = true;
    updater.FSkipGUI = false;
    updater.FRevisionLookupSource = rsLastNightly;
    updater.FPinnedRevision = 988;
    // A placeholder until the first step below assigns the real window. It lives in this function
    // because the second step, which belongs to the About window, needs it to close the main one.
    Window mainWindow(0);
    Expect("main_window", [&mainWindow](Window& window) {
        mainWindow = window;
        window.Click("AboutBtn");
    });
    // Closes About first and then the main window beneath it, which ends Run. The main window's
    // own step leaves it open, since About is opened from it.
    Expect("about", [&mainWindow](Window& window) {
        window.PressKey(Key::Enter);
        mainWindow.CloseFromTitleBar();
    });
    // The updater goes without saving: the screenshots leave no settings file behind.
    TMainForm form(updater);
    ui::Application::Run(form);
}

// Going back from r990 to the r988 installed before it, whose package is cached.
void ShowRevisionWindow() {
    Expect("revision", PressEscape);
    static_cast<void>(
        TRevisionForm::Choose({.installedRevision = 990,
                               .pinnedRevision = std::nullopt,
                               .sourceName = "Last Nightly",
                               .choices = RevisionChoices({{.date = "2027-01-01 10:00 UTC",
                                                            .revision = 988,
                                                            .source = "Last Nightly",
                                                            .installed = true},
                                                           {.date = "2027-01-02 09:30 UTC",
                                                            .revision = 990,
                                                            .source = "Last Nightly",
                                                            .installed = true}},
                                                          {988, 990, 985}, 990),
                               .suggested = 988}));
}

// Each window is closed by its step before the next Expect. The answers left in the local
// variables are not read.
void ShowPromptWindows() {
    bool skip = false;
    Expect("upgrade_question", PressEscape);
    TUpgradeQuestionForm::ShowUpgradeQuestion(
        "There is a newer revision available (r1234) for \"Last Nightly\". Current installed "
        "revision is r1200. Do you wish to upgrade?",
        "Upgrade Trolvik to r1234?", skip);

    Expect("reinstall_question", PressEscape);
    TUpgradeQuestionForm::ShowUpgradeQuestion(
        "The last update of Trolvik did not finish, so the installed game may be incomplete. The "
        "revision reported for \"Last Nightly\" is r1200, the one installed before that update. "
        "Do you wish to reinstall it?",
        "Reinstall Trolvik r1200?", skip);

    std::string userName = "troll";
    std::string password;
    bool remember = false;
    Expect("proxy_sign_in", PressEscape);
    TProxySignInForm::AskProxyCredentials("10.0.0.8:3128", true, userName, password, remember);

    bool stopChecking = false;
    bool quit = false;
    Expect("new_updater_version", PressEnter);
    TNewUpdaterVersionForm::ShowNewUpdaterVersion(
        "A new version \"Trolvik Auto Update 1.2\" is available. While Trolvik Auto Update 1.1 "
        "can update Trolvik nightlies it can not update itself. So you need to manually download "
        "and upgrade to the new version.\r\n\r\nhttp://trolvik.example.net/trvkau/"
        "TrolvikAutoUpdate-1.2.zip\r\n\r\n(hint: the text is selectable so you can copy the URL)",
        "New version of Trolvik Auto Update", stopChecking, quit);

    TInformationForm notice;
    // Closes the form through the captured notice, not through the window handed to the step;
    // notice outlives the step because the loop below runs until it is hidden.
    Expect("information", [&notice](Window&) { notice.Close(); });
    SetInformationText(notice, "Please wait while downloading Trolvik nightly...");
    notice.Show();
    // Show returns at once, unlike the modal calls above, so events are handled here until the
    // close step has run.
    while (notice.Visible()) {
        ui::Application::ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The package download notice, captured as name, during a transfer at a steady 4.1 MB/s from
// where begin puts it; its Cancel button ends it.
void ShowSteadyTransfer(const std::string& name, void (*begin)(TransferProgress&)) {
    Expect(
        name, [](Window& window) { window.Click("Cancel"); }, std::chrono::milliseconds(1500));
    WindowFrontEnd frontEnd;
    try {
        frontEnd.RunDownloadBehindNotice("Please wait while downloading Trolvik nightly...",
                                         [begin](TransferProgress& progress) {
                                             // 41,000 bytes every 10 ms are 4.1 MB a second, or
                                             // about 6.15 MB in the 1.5 seconds before the window
                                             // is met.
                                             constexpr auto kTick = std::chrono::milliseconds(10);
                                             begin(progress);
                                             while (!progress.Cancelled()) {
                                                 std::this_thread::sleep_for(kTick);
                                                 progress.AddReceived(41'000);
                                             }
                                             // Leaves the work as a cancelled transfer does, and
                                             // comes out of RunDownloadBehindNotice into the catch
                                             // below.
                                             throw TransferCancelled("The transfer was stopped");
                                         });
    } catch (const TransferCancelled&) {
        // The way the shot ends.
    }
}

// A quarter of the way through a 48 MB package when it is captured.
void ShowDownloadNotice() {
    ShowSteadyTransfer("download_notice", [](TransferProgress& progress) {
        // 6.15 MB at the start and about 6.15 MB more while settling make 12.3 of 48 MB, some 26
        // percent.
        progress.ExpectTotal(48'000'000);
        progress.AddReceived(6'150'000);
    });
}

// While a package is rebuilt from the one in the cache: 28 MB to fetch, 288 MB taken from the
// cached package, a quarter of the way through when it is captured.
void ShowDownloadNoticeRebuilding() {
    ShowSteadyTransfer("download_notice_rebuilt", [](TransferProgress& progress) {
        // 1 MB at the start and about 6.15 MB while settling make 7.15 of the 28 MB to fetch, some
        // 26 percent.
        progress.ExpectRebuild(28'000'000, 288'000'000);
        progress.AddReceived(1'000'000);
    });
}

// The same notice while the download waits to try again, two thirds of the way through, after
// the connection was lost for the second time.
void ShowDownloadNoticeWaiting() {
    // Does not go through ShowSteadyTransfer, whose loop keeps adding bytes: here the count has to
    // stand still.
    Expect(
        "download_notice_retry", [](Window& window) { window.Click("Cancel"); },
        std::chrono::milliseconds(1500));
    WindowFrontEnd frontEnd;
    try {
        frontEnd.RunDownloadBehindNotice(
            "Please wait while downloading Trolvik nightly...", [](TransferProgress& progress) {
                progress.ExpectTotal(48'000'000);
                // 31.4 of 48 MB is about 65 percent.
                progress.AddReceived(31'400'000);
                while (!progress.Cancelled()) {
                    // Always two seconds to go, so that the shot does not depend on its moment.
                    progress.BeginRetryWait(
                        {.reason = Interruption::ConnectionLost,
                         .until = TransferProgress::Clock::now() + std::chrono::milliseconds(1500),
                         .retry = 2,
                         .retries = 3});
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                throw TransferCancelled("The transfer was stopped");
            });
    } catch (const TransferCancelled&) {
        // The way the shot ends.
    }
}

// The two waits before a package is unpacked: for the game to be closed, and for another update
// run of the same folder to end.
void ShowWaitsBeforeUnpacking() {
    WindowFrontEnd frontEnd;
    Expect("close_game_question", [](Window& window) { window.Click("Cancel"); });
    frontEnd.AskToCloseGame("Trolvik is still running. Close it, then press Retry.");

    Expect("wait_notice", [](Window& window) { window.Click("Cancel"); });
    frontEnd.WaitBehindNotice("Another update of this Trolvik folder is running ...",
                              [](const platform::StopSignal& stop) {
                                  // There is no other run to wait for, so only the stop request
                                  // ends this work and lets WaitBehindNotice return.
                                  while (!stop.Requested()) {
                                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                  }
                              });
}

void ShowChangeLog() {
    Expect("change_log", PressEnter);
    TListForm::ShowChangeLog({"r120 | dev1", "first line of r120", "second line of r120", " ",
                              "r119 | dev2", "only line of r119", " ", "r117 | dev1",
                              "reworded line of r117", " ",
                              "\r\nReached end of changes.txt. There is are 16 more new changes. "
                              "\r\n"},
                             "Change Log");
}

// These boxes are met by the same queue as the forms. The first is closed by its Abort button, the
// others by a key, and the answers are ignored.
void ShowMessageDialogs() {
    Expect("message_warning", [](Window& window) { window.Click("Abort"); });
    ui::MessageDlg(
        "WARNING: Failed to read current installed revision from trolvik.exe. \r\n\r\nPlease "
        "check that your Trolvik installation is correct and that the correct path to Trolvik "
        "directory is given. \r\n\r\nCurrent path to Trolvik directory is: \r\n  "
        "C:\\Games\\Trolvik\\ \r\nConfiguration file of TrolvikAutoUpdate is \r\n  "
        "C:\\Games\\TrolvikAutoUpdate.ini\r\n\r\nAbort = Quit\r\nIgnore = Continue (you will get "
        "asked to upgrade or not)",
        ui::MsgDlgType::Warning, {ui::MsgDlgBtn::Abort, ui::MsgDlgBtn::Ignore}, 0);

    Expect("message_confirm", PressEscape);
    ui::MessageDlg("trolvik.exe does not exist in the selected Trolvik directory. "
                   "\r\n\r\nDo you wish to install (unzip) to \"C:\\Games\\Trolvik/\"?",
                   ui::MsgDlgType::Confirmation, {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}, 0);

    Expect("show_message", PressEnter);
    ui::ShowMessage("To show this dialog again, remove or edit: "
                    "\"C:\\Games\\TrolvikAutoUpdate.ini\". Or use the command line option "
                    "/noauto to force this window to be shown no matter what the config "
                    "file says.");

    Expect("message_box", PressEnter);
    ui::MessageBox("ERROR: Unzip process failed!", "Error", ui::mb::Ok | ui::mb::IconError);
}

} // namespace

void ShowEveryWindow(Visit visitor, ui::automation::FailureHandler onFailure) {
    visit = std::move(visitor);
    // Set before any window opens, since the main window and the plain message boxes take their
    // caption from it.
    ui::Application::SetTitle("Trolvik Auto Update 1.1");
    // Must come before the first scene, or its windows would open with nobody to close them.
    ui::automation::Watch(OnWindow, std::move(onFailure), std::chrono::minutes(1));
    ShowConfigurationWindows();
    ShowRevisionWindow();
    ShowPromptWindows();
    ShowDownloadNotice();
    ShowDownloadNoticeRebuilding();
    ShowDownloadNoticeWaiting();
    ShowWaitsBeforeUnpacking();
    ShowChangeLog();
    ShowMessageDialogs();
    // Reached only after every scene's window has closed, so no shot still needs the watcher.
    ui::automation::StopWatching();
}

} // namespace window_gallery
