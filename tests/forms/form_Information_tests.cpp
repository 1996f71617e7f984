/*
 * Checks that the notice shown during long work is visible, painted and removable. Unlike a
 * dialog, it does not block: the script's step only stores the window in seen_ and leaves it open,
 * and the test body then inspects it. ExpectNotice therefore has to come before ShowNotice.
 */
#include "forms/form_Information.h"
#include "tests/support/window_script.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using test_support::Window;
using test_support::WindowScript;

class InformationTest : public testing::Test {
protected:
    // The callers' order: text, show, pending events once; the notice must then be on screen.
    static void ShowNotice(TInformationForm& notice, const std::string& text) {
        SetInformationText(notice, text);
        notice.Show();
        ui::Application::ProcessMessages();
    }

    WindowScript script_;
    // Stays empty if no notice appeared, so tests assert that it has a value before using it.
    std::optional<Window> seen_;

    void ExpectNotice() {
        script_.Expect("", [this](Window& window) { seen_ = window; });
    }
};

TEST_F(InformationTest, IsVisibleAndPaintedWithItsTextBeforeTheWorkStarts) {
    ExpectNotice();
    TInformationForm notice;
    ShowNotice(notice, "Starting Trolvik nightly ...");
    ASSERT_TRUE(seen_.has_value());
    EXPECT_TRUE(seen_->IsOpen());
    // One round of events must be enough to paint the notice, since the work that follows may not
    // process any more.
    EXPECT_FALSE(seen_->NeedsPainting());
    EXPECT_EQ(seen_->Control("Label1").caption, "Starting Trolvik nightly ...");
    // The caption alone would not prove that the text was drawn, so drawn pixels are counted too.
    EXPECT_GT(seen_->InkPixels("Label1"), 20);
    notice.Close();
    EXPECT_FALSE(seen_->IsOpen());
}

TEST_F(InformationTest, TheTextCanChangeWhileItIsShown) {
    ExpectNotice();
    TInformationForm notice;
    ShowNotice(notice, "Please wait while downloading Trolvik nightly...");
    ASSERT_TRUE(seen_.has_value());
    SetInformationText(notice, "Starting Trolvik nightly ...");
    // The new text is painted only when events are processed again.
    ui::Application::ProcessMessages();
    EXPECT_EQ(seen_->Control("Label1").caption, "Starting Trolvik nightly ...");
    EXPECT_FALSE(seen_->NeedsPainting());
    notice.Close();
}

TEST_F(InformationTest, DestroyingTheNoticeRemovesTheWindow) {
    ExpectNotice();
    // The optional lets the test destroy the form midway, without calling Close, and then look at
    // the window.
    std::optional<TInformationForm> notice(std::in_place);
    ShowNotice(*notice, "Starting Trolvik nightly ...");
    ASSERT_TRUE(seen_.has_value());
    EXPECT_TRUE(seen_->IsOpen());
    notice.reset();
    EXPECT_FALSE(seen_->IsOpen());
}

} // namespace
