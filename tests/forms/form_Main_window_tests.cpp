// The configuration window's frame, layout, placement and focus, and what its default button does.
#include "tests/forms/main_form_fixture.h"

#include "tests/support/case_name.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/process.h"
#include "tests/support/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::ExpectBounds;
using test_support::Key;
using test_support::ReadFileBytes;
using test_support::Reply;
using test_support::Window;
using test_support::WindowScript;
using testing::EndsWith;
using testing::HasSubstr;
using ui::Bounds;

// Wine's sizeable frame adds 8 x 27 pixels to the client area of 462 x 341.
constexpr int OuterHeight = 368;

// The screen under test is 1024 x 768; the top is 384 - 184.
void ExpectCentred(const Window& window, int outerWidth, int left) {
    // The caller passes the width and the left edge that follows from it, while height and top are
    // fixed because the window keeps its height. For a width of 470 the left edge is 512 - 235 =
    // 277.
    const Bounds outer = window.ScreenBounds();
    EXPECT_EQ(outer.width, outerWidth);
    EXPECT_EQ(outer.height, OuterHeight);
    EXPECT_EQ(outer.left, left);
    EXPECT_EQ(outer.top, 200);
}

TEST_F(MainFormTest, OpensCentredAtItsDesignSizeWithTheControlsInPlace) {
    // The window's expected place is worked out for this screen, so on another size the test stops
    // here instead of reporting a misplaced window.
    ASSERT_EQ(ui::Screen::Width(), 1024);
    ASSERT_EQ(ui::Screen::Height(), 768);
    WindowScript script;
    script.Expect(Title(), [](Window& window) {
        EXPECT_EQ(window.ClientSize().width, 462);
        EXPECT_EQ(window.ClientSize().height, 341);
        ExpectCentred(window, 470, 277);
        EXPECT_TRUE(window.FrameKind().resizable);
        EXPECT_TRUE(window.FrameKind().closeBox);
        // Bounds are left, top, width and height. The right-hand buttons share an edge: 376 + 75
        // for BrowseBtn and 341 + 110 for btnSaveAndAutoUpdate both give 451, 11 pixels inside the
        // client width of 462.
        ExpectBounds(window, "TrolvikDirLbl", {24, 32, 346, 13});
        ExpectBounds(window, "BrowseBtn", {376, 30, 75, 21});
        ExpectBounds(window, "RevisionLastNightlyRB", {24, 83, 225, 17});
        ExpectBounds(window, "RevisionCoopPublicServerRB", {24, 106, 225, 17});
        ExpectBounds(window, "CheckForNewUpdaterVersionsCB", {24, 157, 257, 17});
        ExpectBounds(window, "AskBeforeUpdatingCB", {24, 180, 241, 17});
        ExpectBounds(window, "AskCB", {24, 203, 241, 17});
        ExpectBounds(window, "AutoClearZipCacheCB", {24, 226, 241, 17});
        ExpectBounds(window, "DisplayChangeLogCB", {24, 249, 241, 17});
        ExpectBounds(window, "StartTrolvikCB", {24, 272, 241, 17});
        ExpectBounds(window, "SkipGUICB", {8, 316, 201, 17});
        ExpectBounds(window, "AboutBtn", {260, 308, 75, 25});
        ExpectBounds(window, "btnSaveAndAutoUpdate", {341, 308, 110, 25});
        for (const char* label : {"Label1", "Label2", "Label5"}) {
            EXPECT_EQ(window.Control(label).bounds.left, 8);
        }
        EXPECT_EQ(window.Control("Label1").caption, "Trolvik Directory:");
        EXPECT_EQ(window.Control("Label2").bounds.top, 64);
        EXPECT_EQ(window.Control("Label5").bounds.top, 138);
        window.CloseFromTitleBar();
    });
    RunMainForm();
}

// Wider moves the buttons and widens the directory; the height never changes; 470 is the least.
TEST_F(MainFormTest, ResizesInWidthOnly) {
    WindowScript script;
    script.Expect(Title(), [](Window& window) {
        // Resize takes the outer size. The extra 130 pixels over 470 go into the label's width
        // (346 to 476) and the left edges of the three buttons (BrowseBtn from 376 to 506), while
        // SkipGUICB stays where it was.
        window.Resize(600, 500);
        window.Then([](Window& wide) {
            EXPECT_EQ(wide.ScreenBounds().width, 600);
            EXPECT_EQ(wide.ScreenBounds().height, OuterHeight);
            ExpectBounds(wide, "TrolvikDirLbl", {24, 32, 476, 13});
            ExpectBounds(wide, "BrowseBtn", {506, 30, 75, 21});
            ExpectBounds(wide, "SkipGUICB", {8, 316, 201, 17});
            ExpectBounds(wide, "AboutBtn", {390, 308, 75, 25});
            ExpectBounds(wide, "btnSaveAndAutoUpdate", {471, 308, 110, 25});
            // Both numbers are below what the frame allows, so the window is held at 470 and the
            // fixed height.
            wide.Resize(300, 200);
            wide.Then([](Window& narrow) {
                EXPECT_EQ(narrow.ScreenBounds().width, 470);
                EXPECT_EQ(narrow.ScreenBounds().height, OuterHeight);
                narrow.CloseFromTitleBar();
            });
        });
    });
    RunMainForm();
}

struct FocusCase {
    const char* name;
    bool installed;
    const char* focused;
};

class MainFormFocus : public MainFormTest, public testing::WithParamInterface<FocusCase> {};

TEST_P(MainFormFocus, StartsOnBrowseUntilTheGameIsThere) {
    // The game has to be installed before the window is shown, as the first focus depends on
    // whether the game is found in the directory.
    if (GetParam().installed) {
        InstallGame();
    }
    WindowScript script;
    script.Expect(Title(), [](Window& window) {
        // GetParam is a static member in GoogleTest, so the lambda can call it without capturing
        // the fixture.
        EXPECT_EQ(window.FocusedControl(), GetParam().focused);
        window.CloseFromTitleBar();
    });
    RunMainForm();
}

INSTANTIATE_TEST_SUITE_P(Game, MainFormFocus,
                         testing::Values(FocusCase{"Installed", true, "btnSaveAndAutoUpdate"},
                                         FocusCase{"Missing", false, "BrowseBtn"}),
                         test_support::CaseName());

// Tab walks the window from the default button and comes back to it.
TEST_F(MainFormTest, TabOrderRunsFromTheDefaultButtonToAbout) {
    InstallGame();
    const std::vector<std::string> order = {"BrowseBtn",
                                            "RevisionLastNightlyRB",
                                            "RevisionBtn",
                                            "CheckForNewUpdaterVersionsCB",
                                            "AskBeforeUpdatingCB",
                                            "AskCB",
                                            "AutoClearZipCacheCB",
                                            "DisplayChangeLogCB",
                                            "StartTrolvikCB",
                                            "SkipGUICB",
                                            "AboutBtn",
                                            "btnSaveAndAutoUpdate"};
    std::vector<std::string> visited;
    std::function<void(Window&)> step = [&](Window& window) {
        if (visited.size() == order.size()) {
            window.CloseFromTitleBar();
            return;
        }
        window.PressKey(Key::Tab);
        window.Then([&](Window& moved) {
            visited.push_back(moved.FocusedControl());
            step(moved);
        });
    };
    WindowScript script;
    script.Expect(Title(), [&](Window& window) {
        EXPECT_EQ(window.FocusedControl(), "btnSaveAndAutoUpdate");
        step(window);
    });
    RunMainForm();
    EXPECT_EQ(visited, order);
}

struct RefusalCase {
    const char* name;
    void (*answer)(Window& question);
};

class InstallRefused : public MainFormTest, public testing::WithParamInterface<RefusalCase> {};

// The game is not installed here, which is what makes the default button ask instead of run.
// Refusing has to leave the window usable and start nothing.
TEST_P(InstallRefused, LeavesEverythingAsItWas) {
    Window main(0);
    WindowScript script;
    script.Expect(Title(), [&main](Window& window) {
        main = window;
        window.Click("btnSaveAndAutoUpdate");
    });
    script.Expect("Confirm", [&](Window& question) {
        // The question quotes the directory with a forward slash added, and its blank line is made
        // of two CR LF pairs.
        EXPECT_NO_THROW(question.Control(
            "trolvik.exe does not exist in the selected Trolvik directory. \r\n\r\nDo you wish to "
            "install (unzip) to \"" +
            Directory().Path() + "/\"?"));
        GetParam().answer(question);
        main.Then([](Window& unchanged) {
            EXPECT_TRUE(unchanged.IsOpen());
            unchanged.CloseFromTitleBar();
        });
    });
    RunMainForm();
    // A run writes a log, so its absence shows that none was started.
    EXPECT_FALSE(test_support::PathExists(LogPath()));
}

INSTANTIATE_TEST_SUITE_P(Answers, InstallRefused,
                         testing::Values(RefusalCase{"No",
                                                     [](Window& question) {
                                                         question.Click("No");
                                                     }},
                                         RefusalCase{"Escape",
                                                     [](Window& question) {
                                                         question.PressKey(Key::Escape);
                                                     }}),
                         test_support::CaseName());

// The nightly server answers on its loopback port; the game is r987 when installed.
class MainFormRunTest : public MainFormTest {
protected:
    // copy_file throws if trolvik.exe is already there, so call this at most once and on a
    // directory without the game.
    void InstallGameAtRevision987() const {
        std::filesystem::copy_file(
            test_support::WindowsPathOfHostPath(TRVKAU_NIGHTLY_987_GAME_FILE),
            Directory() / "trolvik.exe");
    }
    // Sets the revision the server reports, and has to be called before RunMainForm. With the
    // installed revision there is nothing to download; a higher one also needs its zip served, as
    // the install test does.
    void Offer(const std::string& revision) {
        nightlyServer_.Serve("/devs/rev", Reply::Document(revision + "\n"));
    }
    [[nodiscard]] std::string Log() const { return ReadFileBytes(LogPath()); }

    test_support::LoopbackHttpServer nightlyServer_{nightlyPort_};
};

// The game directory is empty: Yes installs the offered package with a forced run, while the window
// stays hidden. Enter on a radio button presses the default button and leaves the focus where it
// is; once the game is there, the window comes back with the focus on the default button.
TEST_F(MainFormRunTest, InstallQuestionAnsweredYesInstallsWithAForcedRunBehindTheWindow) {
    updater_.FShouldTrolvikBeStarted = false;
    updater_.FSkipChangeLog = true;
    Offer("988");
    // The revision in the package's name has to match the offered one. The entry is plain text,
    // not a program, which works because starting the game is switched off above.
    nightlyServer_.Serve("/win32/TRVK-win32-nightly-r988.zip",
                         Reply::Document(test_support::MakeZip({{"trolvik.exe", "game r988"}})));
    Window main(0);
    WindowScript script;
    script.Expect(Title(), [&main](Window& window) {
        main = window;
        EXPECT_EQ(window.FocusedControl(), "BrowseBtn");
        window.PressKey(Key::Tab);
        window.PressKey(Key::Enter);
    });
    script.Expect("Confirm", [](Window& question) { question.Click("Yes"); });
    // The download's please-wait notice, then the unzip window.
    script.Expect("", [&main](Window&) { EXPECT_FALSE(main.IsOpen()); });
    script.Expect("Unzip", [&main](Window&) { EXPECT_FALSE(main.IsOpen()); });
    script.Expect(Title(), [](Window& again) {
        EXPECT_EQ(again.FocusedControl(), "btnSaveAndAutoUpdate");
        again.CloseFromTitleBar();
    });
    RunMainForm();
    EXPECT_EQ(ReadFileBytes(Directory() / "trolvik.exe"), "game r988");
    EXPECT_THAT(Log(), HasSubstr("\r\nForceUpdate = True\r\n"));
}

// Enter on a radio button presses the default button: a run, then the window comes back
// re-centred at its new width (512 - 260, 260.5 rounded to even), with the focus moved back to the
// default button.
TEST_F(MainFormRunTest, AfterARunWithoutStartingTheWindowComesBack) {
    updater_.FShouldTrolvikBeStarted = false;
    // Installed and offered revision are the same, so the run downloads nothing and the script
    // expects no window between the two showings of the main one.
    InstallGameAtRevision987();
    Offer("987");
    WindowScript script;
    script.Expect(Title(), [](Window& window) {
        // The odd width tells the rounding apart: 260.5 going up to 261 would put the left edge at
        // 251 instead of 252.
        window.Resize(521, OuterHeight);
        // The first Tab reaches BrowseBtn, where Enter would press that button; the second moves
        // on to the radio button.
        window.PressKey(Key::Tab);
        window.PressKey(Key::Tab);
        window.PressKey(Key::Enter);
    });
    script.Expect(Title(), [this](Window& again) {
        EXPECT_THAT(Log(), EndsWith("\r\nUser don't want Trolvik to be started\r\n"));
        ExpectCentred(again, 521, 252);
        EXPECT_EQ(again.FocusedControl(), "btnSaveAndAutoUpdate");
        again.CloseFromTitleBar();
    });
    RunMainForm();
}

// The updater's web space offers a newer version; Quit in its notice ends the program at once.
TEST_F(MainFormTest, QuitInTheNewVersionNoticeEndsTheProgramWithoutARun) {
    InstallGame();
    updater_.FCheckForSelfUpdates = true;
    test_support::LoopbackHttpServer webSpace(selfPort_);
    webSpace.Serve("/trvkau/AUServer/SelfUpdate/",
                   test_support::Reply::Document("Trolvik Auto Update 1.2|4|http://t.example/|"));
    WindowScript script;
    script.Expect(Title(), [](Window& window) { window.Click("btnSaveAndAutoUpdate"); });
    script.Expect("New version of Trolvik Auto Update",
                  [](Window& notice) { notice.Click("QuitButton"); });
    RunMainForm();
    EXPECT_FALSE(test_support::PathExists(LogPath()));
    EXPECT_EQ(script.WindowsSeen(), 2);
}

// The window does not come back: the program ends after the please-wait notice of the start.
TEST_F(MainFormRunTest, AfterARunThatStartsTheGameTheProgramEnds) {
    // The run starts this file, so placeholder text as in the install test's package would not do.
    InstallGameAtRevision987();
    updater_.FShouldTrolvikBeStarted = true;
    Offer("987");
    WindowScript script;
    script.Expect(Title(), [](Window& window) { window.Click("btnSaveAndAutoUpdate"); });
    script.Expect("", [](Window&) {});
    RunMainForm();
    EXPECT_THAT(Log(), HasSubstr("\r\nSucceded to start Trolvik :)\r\n"));
    EXPECT_EQ(script.WindowsSeen(), 2);
}

// The log cannot be written where a directory of its name stands: the run fails, the error is
// reported with the application's title, and the window comes back.
TEST_F(MainFormTest, AfterAFailedRunTheErrorIsReportedAndTheWindowComesBack) {
    // With the game in place no install question comes first, so the failure is met in the run
    // itself.
    InstallGame();
    updater_.FShouldTrolvikBeStarted = false;
    test_support::MakeDirectory(LogPath());
    WindowScript script;
    script.Expect(Title(), [](Window& window) { window.Click("btnSaveAndAutoUpdate"); });
    // The error report and the main window share a title. IsProgramForm tells them apart: false
    // for the message box, true for the window that comes back.
    script.Expect(Title(), [](Window& report) {
        EXPECT_FALSE(report.IsProgramForm());
        report.PressKey(Key::Enter);
    });
    script.Expect(Title(), [](Window& again) {
        EXPECT_TRUE(again.IsProgramForm());
        EXPECT_EQ(again.FocusedControl(), "btnSaveAndAutoUpdate");
        again.CloseFromTitleBar();
    });
    RunMainForm();
}

} // namespace
