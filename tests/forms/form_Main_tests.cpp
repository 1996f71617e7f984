// The configuration window's boxes and buttons against the settings of its updater, driven by real
// input through the automation hook.
#include "tests/forms/main_form_fixture.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

// The cases below fill this by position, so the order of the members matters: the seven bools are
// interchangeable to the compiler, and swapping two would silently give the cases other settings
// than intended.
struct Settings {
    bool askBeforeOverwrite;
    bool autoClearZipCache;
    bool skipGUI;
    bool askBeforeUpdate;
    bool skipChangeLog;
    bool checkForSelfUpdates;
    bool startTrolvik;
    TRevisionSource source;
};

struct LoadCase {
    const char* name;
    Settings settings;
};

class MainFormLoading : public MainFormTest, public testing::WithParamInterface<LoadCase> {};

// SkipGUI ticked while loading shows no message: the script would fail on the unexpected box.
TEST_P(MainFormLoading, TicksTheBoxesFromTheSettingsWithoutChangingThem) {
    const Settings& s = GetParam().settings;
    updater_.FAskBeforeOverwrite = s.askBeforeOverwrite;
    updater_.FAutoClearZipCache = s.autoClearZipCache;
    updater_.FSkipGUI = s.skipGUI;
    updater_.FAskBeforeUpdate = s.askBeforeUpdate;
    updater_.FSkipChangeLog = s.skipChangeLog;
    updater_.FCheckForSelfUpdates = s.checkForSelfUpdates;
    updater_.FShouldTrolvikBeStarted = s.startTrolvik;
    updater_.FRevisionLookupSource = s.source;
    // The single ampersand has to reach the label unaltered; Windows would otherwise take it as
    // the mark of an access key. The button caption further down shows the other form, where the
    // doubled ampersand stands for one visible character.
    updater_.FTrolvikDir = "C:\\Games\\Trolvik & Co";
    WindowScript script;
    script.Expect(Title(), [&](Window& window) {
        EXPECT_EQ(window.Caption(), "Trolvik Auto Update 1.1");
        EXPECT_EQ(window.Control("TrolvikDirLbl").caption, "C:\\Games\\Trolvik & Co");
        EXPECT_EQ(window.Control("AskCB").checked, s.askBeforeOverwrite);
        EXPECT_EQ(window.Control("AutoClearZipCacheCB").checked, s.autoClearZipCache);
        EXPECT_EQ(window.Control("SkipGUICB").checked, s.skipGUI);
        EXPECT_EQ(window.Control("AskBeforeUpdatingCB").checked, s.askBeforeUpdate);
        // This box is the setting turned round: AllOffPublicServer has skipChangeLog true and so
        // expects an unticked box.
        EXPECT_EQ(window.Control("DisplayChangeLogCB").checked, !s.skipChangeLog);
        EXPECT_EQ(window.Control("CheckForNewUpdaterVersionsCB").checked, s.checkForSelfUpdates);
        EXPECT_EQ(window.Control("StartTrolvikCB").checked, s.startTrolvik);
        // Both buttons are compared with the one source, so for either value exactly one of them
        // must be ticked.
        EXPECT_EQ(window.Control("RevisionLastNightlyRB").checked, s.source == rsLastNightly);
        EXPECT_EQ(window.Control("RevisionCoopPublicServerRB").checked,
                  s.source == rsCoopPublicServer);
        EXPECT_EQ(window.Control("btnSaveAndAutoUpdate").caption,
                  s.startTrolvik ? "Update && Play" : "Update");
        window.CloseFromTitleBar();
    });
    RunMainForm();
    // Filling the boxes must not act like clicking them. These checks catch a load that writes
    // back into the settings, for instance one that flips skipGUI while its box is being ticked.
    EXPECT_EQ(updater_.FSkipGUI, s.skipGUI);
    EXPECT_EQ(updater_.FShouldTrolvikBeStarted, s.startTrolvik);
    EXPECT_EQ(updater_.FRevisionLookupSource, s.source);
    EXPECT_EQ(updater_.FTrolvikDir, "C:\\Games\\Trolvik & Co");
}

// In the first two cases all boxes but the inverted setting agree, which would hide two boxes
// wired to each other's settings. The mixed cases differ within themselves and are exact opposites
// of each other, so each setting and each radio button is seen in both states.
INSTANTIATE_TEST_SUITE_P(
    Settings, MainFormLoading,
    testing::Values(
        LoadCase{"AllOffPublicServer",
                 {false, false, false, false, true, false, false, rsCoopPublicServer}},
        LoadCase{"AllOnLatestNightly", {true, true, true, true, false, true, true, rsLastNightly}},
        LoadCase{"MixedStartOff", {true, false, true, false, false, true, false, rsLastNightly}},
        LoadCase{"MixedStartOn",
                 {false, true, false, true, true, false, true, rsCoopPublicServer}}),
    test_support::CaseName());

// The control is named as the script finds it, and the getter turns the setting into the box's
// sense, so the test can compare the two without knowing which box is inverted.
struct BoxCase {
    const char* name;
    const char* control;
    std::function<bool(const TUpdater&)> field; // the setting as the box shows it
};

class MainFormBoxes : public MainFormTest, public testing::WithParamInterface<BoxCase> {};

// The test starts from whatever state the fixture gives the box and goes once round, for instance
// unticked, ticked, unticked. A handler that wrote true every time would fail on one of the two
// clicks.
TEST_P(MainFormBoxes, EachClickWritesTheBoxIntoItsSetting) {
    const BoxCase& box = GetParam();
    std::vector<bool> seen;
    WindowScript script;
    script.Expect(Title(), [&](Window& window) {
        // Copied into the nested steps by value, because this local is gone once the step returns
        // and the later ones run after it.
        const bool before = window.Control(box.control).checked;
        EXPECT_EQ(box.field(updater_), before);
        window.Click(box.control);
        window.Then([&, before](Window& once) {
            EXPECT_EQ(once.Control(box.control).checked, !before);
            EXPECT_EQ(box.field(updater_), !before);
            once.Click(box.control);
            once.Then([&, before](Window& twice) {
                EXPECT_EQ(box.field(updater_), before);
                twice.CloseFromTitleBar();
            });
        });
    });
    RunMainForm();
}

// SkipGUICB is left out because ticking it opens a message box, which this script does not expect;
// it has a test of its own below.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MainFormBoxes,
    testing::Values(BoxCase{"CheckForNewUpdaterVersions", "CheckForNewUpdaterVersionsCB",
                            [](const TUpdater& updater) {
                                return updater.FCheckForSelfUpdates;
                            }},
                    BoxCase{"AskBeforeUpdating", "AskBeforeUpdatingCB",
                            [](const TUpdater& updater) {
                                return updater.FAskBeforeUpdate;
                            }},
                    BoxCase{"AskBeforeOverwriting", "AskCB",
                            [](const TUpdater& updater) {
                                return updater.FAskBeforeOverwrite;
                            }},
                    BoxCase{"AutoClearZipCache", "AutoClearZipCacheCB",
                            [](const TUpdater& updater) {
                                return updater.FAutoClearZipCache;
                            }},
                    BoxCase{"DisplayChangeLogIsTheOppositeOfSkip", "DisplayChangeLogCB",
                            [](const TUpdater& updater) {
                                // Negated because the box says display while the setting says
                                // skip; a tick must store false.
                                return !updater.FSkipChangeLog;
                            }},
                    BoxCase{"StartTrolvik", "StartTrolvikCB",
                            [](const TUpdater& updater) {
                                return updater.FShouldTrolvikBeStarted;
                            }}),
    test_support::CaseName());

// Going to the public server first and then back makes the second click a real change whatever
// source was set at the start, and shows the first button losing its tick through the other one.
TEST_F(MainFormTest, RadioButtonsChooseTheRevisionSourceOneAtATime) {
    WindowScript script;
    script.Expect(Title(), [this](Window& window) {
        window.Click("RevisionCoopPublicServerRB");
        window.Then([this](Window& coop) {
            EXPECT_EQ(updater_.FRevisionLookupSource, rsCoopPublicServer);
            EXPECT_TRUE(coop.Control("RevisionCoopPublicServerRB").checked);
            EXPECT_FALSE(coop.Control("RevisionLastNightlyRB").checked);
            coop.Click("RevisionLastNightlyRB");
            coop.Then([this](Window& nightly) {
                EXPECT_EQ(updater_.FRevisionLookupSource, rsLastNightly);
                EXPECT_FALSE(nightly.Control("RevisionCoopPublicServerRB").checked);
                nightly.CloseFromTitleBar();
            });
        });
    });
    RunMainForm();
}

TEST_F(MainFormTest, DefaultButtonCaptionFollowsTheStartBox) {
    updater_.FShouldTrolvikBeStarted = false;
    WindowScript script;
    script.Expect(Title(), [](Window& window) {
        EXPECT_EQ(window.Control("btnSaveAndAutoUpdate").caption, "Update");
        window.Click("StartTrolvikCB");
        window.Then([](Window& ticked) {
            EXPECT_EQ(ticked.Control("btnSaveAndAutoUpdate").caption, "Update && Play");
            ticked.Click("StartTrolvikCB");
            ticked.Then([](Window& unticked) {
                EXPECT_EQ(unticked.Control("btnSaveAndAutoUpdate").caption, "Update");
                unticked.CloseFromTitleBar();
            });
        });
    });
    RunMainForm();
}

// Unticking shows nothing; ticking names the whole path of the settings file.
TEST_F(MainFormTest, SkipGuiBoxExplainsHowToGetTheWindowBackOnlyWhenTicked) {
    // Starting ticked makes the first click the silent one; the second click is the one that
    // brings up the message.
    updater_.FSkipGUI = true;
    const std::string expected = "To show this dialog again, remove or edit: \"" + IniPath() +
                                 "\". Or use the command line option /noauto to force this window "
                                 "to be shown no matter what the config file says.";
    // A placeholder until the first step copies the real window in. It lives outside the steps
    // because the message's step has to close the main window too.
    Window main(0);
    WindowScript script;
    script.Expect(Title(), [this, &main](Window& window) {
        main = window;
        window.Click("SkipGUICB");
        window.Then([this](Window& unticked) {
            EXPECT_FALSE(updater_.FSkipGUI);
            unticked.Click("SkipGUICB");
        });
    });
    // The message box carries the same title as the main window, so the order of the two
    // expectations is what tells them apart.
    script.Expect(Title(), [&](Window& box) {
        EXPECT_NO_THROW(box.Control(expected));
        // The setting follows the box once the message has been read.
        EXPECT_FALSE(updater_.FSkipGUI);
        // The box must go first: the tick is stored after it closes, which the check after the run
        // confirms.
        box.PressKey(Key::Enter);
        main.CloseFromTitleBar();
    });
    RunMainForm();
    EXPECT_TRUE(updater_.FSkipGUI);
}

TEST_F(MainFormTest, AboutButtonShowsTheAboutWindowModally) {
    WindowScript script;
    Window main(0);
    script.Expect(Title(), [&main](Window& window) {
        main = window;
        window.Click("AboutBtn");
    });
    script.Expect("About", [&main](Window& about) {
        // The main window being disabled is what shows that the About window is modal.
        EXPECT_FALSE(main.Enabled());
        EXPECT_EQ(about.Control("Label1").caption, "Trolvik Auto Update 1.1");
        about.PressKey(Key::Escape);
        main.CloseFromTitleBar();
    });
    RunMainForm();
}

} // namespace
