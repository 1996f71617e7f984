/*
 * Checks the change log window: the check box state it returns, how a list of strings becomes
 * lines of text, and how its controls follow a resize. Each test registers a script step under the
 * caption it will pass to ShowChangeLog, and the step must end by closing the window so that the
 * call can return its result.
 */
#include "forms/form_List.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::CloseBox;
using test_support::Key;
using test_support::PressEnter;
using test_support::PressEscape;
using test_support::Window;
using test_support::WindowScript;
using ui::Bounds;

struct CloseCase {
    const char* name;
    bool tick;
    // A plain function pointer is enough for a way of closing, as ClickClose and the helpers from
    // test_support need only the window.
    void (*close)(Window&);
};

class ChangeLogClosing : public testing::TestWithParam<CloseCase> {};

TEST_P(ChangeLogClosing, ReturnsTheCheckBoxHoweverTheWindowCloses) {
    const CloseCase& closing = GetParam();
    WindowScript script;
    script.Expect("Change Log", [&](Window& window) {
        if (closing.tick) {
            window.Click("SkipDialog");
        }
        // Closing waits for a follow-up step, so that the click on the check box has taken effect
        // first.
        window.Then([&](Window& ready) { closing.close(ready); });
    });
    // Esc and the title bar are no cancel here: a ticked box is returned as true after them as
    // well.
    EXPECT_EQ(TListForm::ShowChangeLog({"r2 | dev", "a change", " "}, "Change Log"), closing.tick);
}

void ClickClose(Window& window) {
    window.Click("CloseButton");
}

INSTANTIATE_TEST_SUITE_P(Ways, ChangeLogClosing,
                         testing::Values(CloseCase{"CloseButtonTicked", true, ClickClose},
                                         CloseCase{"CloseButtonUnticked", false, ClickClose},
                                         CloseCase{"EnterTicked", true, PressEnter},
                                         CloseCase{"EnterUnticked", false, PressEnter},
                                         CloseCase{"EscTicked", true, PressEscape},
                                         CloseCase{"TitleBarTicked", true, CloseBox},
                                         CloseCase{"TitleBarUnticked", false, CloseBox}),
                         test_support::CaseName());

class ChangeLogTest : public testing::Test {};

TEST_F(ChangeLogTest, AccessKeysTickTheBoxAndClose) {
    WindowScript script;
    script.Expect("Change Log", [](Window& window) {
        // The box has to be ticked first, because the second access key closes the window.
        window.PressAccessKey('d');
        window.PressAccessKey('c');
    });
    EXPECT_TRUE(TListForm::ShowChangeLog({"r2 | dev", "a change", " "}, "Change Log"));
}

TEST_F(ChangeLogTest, EachItemIsALineAndLineBreaksInsideStartNewOnes) {
    WindowScript script;
    script.Expect("Change Log", [](Window& window) {
        // Items are joined with a line break between them and none after the last. The second item
        // brings its own break at each end, so an empty line appears before and after "Reached
        // end": five lines in all, the last a single space.
        EXPECT_EQ(window.Control("Memo1").caption, "r3 | dev\r\n\r\nReached end\r\n\r\n ");
        EXPECT_EQ(window.Control("Memo1").lines, 5);
        window.PressKey(Key::Escape);
    });
    TListForm::ShowChangeLog({"r3 | dev", "\r\nReached end\r\n", " "}, "Change Log");
}

TEST_F(ChangeLogTest, AnEmptyListShowsAnEmptyWindow) {
    WindowScript script;
    script.Expect("Changes", [](Window& window) {
        // With no items the text is empty, without even a line break, and the untouched check box
        // gives false.
        EXPECT_EQ(window.Control("Memo1").caption, "");
        window.PressKey(Key::Enter);
    });
    EXPECT_FALSE(TListForm::ShowChangeLog({}, "Changes"));
}

TEST_F(ChangeLogTest, ControlsFollowTheirAnchorsWhenTheWindowGrows) {
    WindowScript script;
    script.Expect("Change Log", [](Window& window) {
        const Bounds outer = window.ScreenBounds();
        // Resize takes the outer size, and the frame keeps its thickness, so the client area grows
        // by the same 100 and 50, from 590 by 479 to 690 by 529.
        window.Resize(outer.width + 100, outer.height + 50);
        EXPECT_EQ(window.ClientSize().width, 690);
        EXPECT_EQ(window.ClientSize().height, 529);
        const Bounds memo = window.Control("Memo1").bounds;
        EXPECT_EQ(memo.left, 8);
        EXPECT_EQ(memo.top, 8);
        // The memo stretches with the window and keeps a margin of 8 on both sides: 690 - 8 - 8 =
        // 674.
        EXPECT_EQ(memo.width, 674);
        EXPECT_EQ(memo.height, 480);
        const Bounds box = window.Control("SkipDialog").bounds;
        EXPECT_EQ(box.left, 8);
        EXPECT_EQ(box.top, 504);
        const Bounds close = window.Control("CloseButton").bounds;
        // The button keeps its width and its distance from the right edge: 607 + 75 = 682, which
        // is 8 short of 690. The check box above stays at the left.
        EXPECT_EQ(close.left, 607);
        EXPECT_EQ(close.top, 496);
        EXPECT_EQ(close.width, 75);
        window.PressKey(Key::Enter);
    });
    TListForm::ShowChangeLog({"r2 | dev"}, "Change Log");
}

TEST_F(ChangeLogTest, TheWindowShrinksNoSmallerThanItsMinimum) {
    WindowScript script;
    script.Expect("Change Log", [](Window& window) {
        window.Resize(100, 60);
        // The minimum applies to the outer size, frame included, and to width and height
        // separately: 100 becomes 270 and 60 becomes 140.
        EXPECT_EQ(window.ScreenBounds().width, 270);
        EXPECT_EQ(window.ScreenBounds().height, 140);
        window.PressKey(Key::Enter);
    });
    TListForm::ShowChangeLog({"r2 | dev"}, "Change Log");
}

} // namespace
