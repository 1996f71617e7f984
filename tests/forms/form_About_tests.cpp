/*
 * Checks the About window's layout, its keyboard focus and the ways to close it. Each test first
 * queues its steps in a WindowScript and then calls ShowAbout; a step runs when a window with the
 * caption "About" appears. The frame has no close box, so every path through a step ends with a
 * key or a click that closes the window.
 */
#include "forms/form_About.h"
#include "tests/support/stand_in_servers.h"
#include "tests/support/window_script.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::ExpectBounds;
using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

class AboutFormTest : public testing::Test {
protected:
    // The window shows the application's title in Label1, so the title has to be set before any
    // test opens it.
    static void SetUpTestSuite() { ui::Application::SetTitle("Trolvik Auto Update 1.1"); }
};

TEST_F(AboutFormTest, ShowsTitleCreditsAndLinkInAFixedFrameWithoutButtons) {
    WindowScript script;
    script.Expect("About", [](Window& window) {
        EXPECT_EQ(window.ClientSize().width, 509);
        EXPECT_EQ(window.ClientSize().height, 361);
        EXPECT_TRUE(window.FrameKind().titleBar);
        EXPECT_FALSE(window.FrameKind().closeBox);
        EXPECT_FALSE(window.FrameKind().resizable);
        ExpectBounds(window, "Shape1", {8, 8, 491, 312});
        ExpectBounds(window, "Image1", {24, 24, 33, 33});
        ExpectBounds(window, "Shape2", {24, 63, 457, 2});
        ExpectBounds(window, "Memo1", {24, 71, 457, 201});
        ExpectBounds(window, "WebsiteLabel", {24, 295, 46, 13});
        ExpectBounds(window, "Button1", {216, 326, 75, 25});
        // Only the label's left and top are checked; its size is left open.
        const auto title = window.Control("Label1");
        EXPECT_EQ(title.caption, "Trolvik Auto Update 1.1");
        EXPECT_EQ(title.bounds.left, 71);
        EXPECT_EQ(title.bounds.top, 33);
        EXPECT_EQ(window.Control("WebsiteLabel").caption, "Website");
        EXPECT_NE(window.Control("Memo1").caption.find("free"), std::string::npos);
        EXPECT_EQ(window.FocusedControl(), "Button1");
        // Button1 has the focus here, so Enter closes the window through it.
        window.PressKey(Key::Enter);
    });
    TAboutForm::ShowAbout(test_support::LoopbackServerAddresses());
}

TEST_F(AboutFormTest, TabReachesTheWebsiteLinkAndComesBackToClose) {
    WindowScript script;
    script.Expect("About", [](Window& window) {
        window.PressKey(Key::Tab);
        // The focus is read in a follow-up step, so that the window handles the Tab first. Two
        // Tabs lead from Button1 to WebsiteLabel and back, so Memo1 is not a stop on the way.
        window.Then([](Window& tabbed) {
            EXPECT_EQ(tabbed.FocusedControl(), "WebsiteLabel");
            tabbed.PressKey(Key::Tab);
            tabbed.Then([](Window& back) {
                EXPECT_EQ(back.FocusedControl(), "Button1");
                back.PressKey(Key::Escape);
            });
        });
    });
    TAboutForm::ShowAbout(test_support::LoopbackServerAddresses());
}

TEST_F(AboutFormTest, EscAndTheCloseButtonCloseIt) {
    WindowScript script;
    // Steps with the same caption are used up in order: Escape closes the first window, the click
    // the second.
    script.Expect("About", [](Window& window) { window.PressKey(Key::Escape); });
    script.Expect("About", [](Window& window) { window.Click("Button1"); });
    TAboutForm::ShowAbout(test_support::LoopbackServerAddresses());
    TAboutForm::ShowAbout(test_support::LoopbackServerAddresses());
    EXPECT_EQ(script.WindowsSeen(), 2);
}

} // namespace
