/*
 * Drives real forms through a WindowScript that acts as the user, and checks keyboard handling,
 * placement, modality, timers and the behaviour of single controls. Steps are registered by window
 * caption before the form is shown, because ShowModal blocks until a step, a handler or the
 * script's watchdog ends it. Modal results are compared as numbers: 1 for OK and 2 for cancel. The
 * last tests turn the script on itself and expect it to report a failure.
 */
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"
#include "tests/ui/probe_form.h"
#include "ui/application.h"
#include "ui/window_centring.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;
using ui::automation::ControlInfo;

class FormTest : public testing::Test {};

// One user action on the open probe form and the state it must leave behind. The action is a plain
// function pointer, so the lambdas below cannot capture anything and work through the Window
// alone.
struct KeyboardCase {
    const char* name;
    void (*act)(Window&);
    int expectedResult;
    int expectedBoxClicks;
    bool expectedChecked;
};

class FormKeyboard : public FormTest, public testing::WithParamInterface<KeyboardCase> {};

TEST_P(FormKeyboard, BehavesLikeADialog) {
    const KeyboardCase& keyboard = GetParam();
    ProbeForm form;
    WindowScript script;
    script.Expect("Probe", keyboard.act);
    EXPECT_EQ(form.ShowModal(), keyboard.expectedResult);
    EXPECT_EQ(form.boxClicks, keyboard.expectedBoxClicks);
    EXPECT_EQ(form.ProbeCB.Checked(), keyboard.expectedChecked);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FormKeyboard,
    testing::Values(KeyboardCase{"EnterPressesTheDefaultButton",
                                 [](Window& w) { w.PressKey(Key::Enter); }, 1, 0, false},
                    KeyboardCase{"EscPressesTheCancelButton",
                                 [](Window& w) { w.PressKey(Key::Escape); }, 2, 0, false},
                    KeyboardCase{"SpaceTogglesTheFocusedCheckBox",
                                 [](Window& w) {
                                     // The check box has the focus as soon as the form opens.
                                     // Space toggles it once, and Escape then ends the form with 2
                                     // without undoing the tick.
                                     EXPECT_EQ(w.FocusedControl(), "ProbeCB");
                                     w.PressKey(Key::Space);
                                     w.PressKey(Key::Escape);
                                 },
                                 2, 1, true},
                    KeyboardCase{"TabFollowsTheTableOrderAndEnterPressesTheFocusedButton",
                                 [](Window& w) {
                                     // One Tab moves from the check box to FirstRB and two more
                                     // reach PlainButton. Enter there presses PlainButton instead
                                     // of the default button, and the form stays open; one more
                                     // Tab and Enter end it with 1. Each Then lets the keys take
                                     // effect before the focus is read.
                                     w.PressKey(Key::Tab);
                                     w.Then([](Window& first) {
                                         EXPECT_EQ(first.FocusedControl(), "FirstRB");
                                         first.PressKey(Key::Tab);
                                         first.PressKey(Key::Tab);
                                         first.Then([](Window& plain) {
                                             EXPECT_EQ(plain.FocusedControl(), "PlainButton");
                                             plain.PressKey(Key::Enter);
                                             plain.Then([](Window& stillOpen) {
                                                 EXPECT_TRUE(stillOpen.IsOpen());
                                                 stillOpen.PressKey(Key::Tab);
                                                 stillOpen.PressKey(Key::Enter);
                                             });
                                         });
                                     });
                                 },
                                 1, 0, false},
                    KeyboardCase{"TheCloseBoxGivesCancel", [](Window& w) { w.CloseFromTitleBar(); },
                                 2, 0, false},
                    KeyboardCase{"AClickOnTheCheckBoxTogglesIt",
                                 [](Window& w) {
                                     w.Click("ProbeCB");
                                     // Runs in a later round, so the click on the box is handled
                                     // before OK closes the form.
                                     w.Then([](Window& ticked) { ticked.Click("OkButton"); });
                                 },
                                 1, 1, true}),
    test_support::CaseName());

TEST_F(FormTest, FocusGivenBeforeShowingIsTheFocusWhenShown) {
    ProbeForm form;
    // The form has no visible window yet, so the choice must be kept until it is shown. Enter then
    // presses the focused cancel button, giving 2 where the default button would give 1.
    form.CancelButton.SetFocus();
    WindowScript script;
    script.Expect("Probe", [](Window& window) {
        EXPECT_EQ(window.FocusedControl(), "CancelButton");
        window.PressKey(Key::Enter);
    });
    EXPECT_EQ(form.ShowModal(), 2);
}

TEST_F(FormTest, AButtonWithoutModalResultKeepsTheFormOpen) {
    ProbeForm form;
    int plainClicks = 0;
    form.onPlainClick = [&] {
        ++plainClicks;
    };
    WindowScript script;
    script.Expect("Probe", [](Window& window) {
        window.Click("PlainButton");
        // Escape can only give the 2 expected below if the click before it left the form open.
        window.Then([](Window& stillOpen) { stillOpen.PressKey(Key::Escape); });
    });
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_EQ(plainClicks, 1);
}

// Where a form appears on its first and second showing. With the designed position 37, 38 it opens
// there and returns at 300, 200 after being moved; without one it is centred both times and the
// move is forgotten.
struct PlacementCase {
    const char* name;
    std::optional<ui::Point> designedPosition;
    bool keepsWhereItWasMoved;
};

class FormPlacement : public FormTest, public testing::WithParamInterface<PlacementCase> {};

// Shown, moved, hidden and shown again.
TEST_P(FormPlacement, ShowsAtItsDesignedPositionElseCentred) {
    const PlacementCase& placement = GetParam();
    ui::Form form(
        {.caption = "Placed", .client = {200, 100}, .designedPosition = placement.designedPosition},
        {});
    std::vector<ui::Bounds> seen;
    const auto record = [&seen](Window& window) {
        seen.push_back(window.ScreenBounds());
    };
    WindowScript script;
    // The same caption is expected twice, once for each showing, so seen[0] holds the first
    // position and seen[1] the second.
    script.Expect("Placed", record).Expect("Placed", record);

    form.Show();
    // Lets the script record the window before it is moved; without this round the first position
    // would be missed.
    ui::Application::ProcessMessages();
    form.SetPosition(300, 200);
    form.Hide();
    form.Show();
    ui::Application::ProcessMessages();
    form.Hide();

    ASSERT_EQ(seen.size(), 2U);
    // Centres the measured window size, not the 200 by 100 client area, which leaves out the
    // frame.
    const ui::Point centred{ui::CentredOrigin(ui::Screen::Width(), seen[0].width),
                            ui::CentredOrigin(ui::Screen::Height(), seen[0].height)};
    const ui::Point first = placement.designedPosition.value_or(centred);
    const ui::Point second = placement.keepsWhereItWasMoved ? ui::Point{300, 200} : centred;
    EXPECT_EQ(seen[0].left, first.left);
    EXPECT_EQ(seen[0].top, first.top);
    EXPECT_EQ(seen[1].left, second.left);
    EXPECT_EQ(seen[1].top, second.top);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FormPlacement,
                         testing::Values(PlacementCase{"Designed", ui::Point{37, 38}, true},
                                         PlacementCase{"WithoutDesignedPosition", std::nullopt,
                                                       false}),
                         test_support::CaseName());

TEST_F(FormTest, OtherWindowsAreDisabledWhileAFormIsModal) {
    ProbeForm background("Background");
    ProbeForm modal("Modal");
    // Keeps the background window so that the modal form's step, and the test after it, can ask
    // whether it is enabled.
    std::optional<Window> seen;
    WindowScript script;
    script.Expect("Background", [&](Window& window) { seen = window; })
        .Expect("Modal", [&](Window& window) {
            ASSERT_TRUE(seen.has_value());
            EXPECT_FALSE(seen->Enabled());
            window.PressKey(Key::Escape);
        });
    background.Show();
    EXPECT_EQ(modal.ShowModal(), 2);
    // Checked again because a failed ASSERT inside the lambda leaves only the lambda, not the
    // test.
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->Enabled());
    EXPECT_FALSE(modal.Visible());
    background.Close();
    EXPECT_FALSE(background.Visible());
}

TEST_F(FormTest, AnErrorInAHandlerLeavesShowModalWithTheFormHidden) {
    ProbeForm form;
    form.onPlainClick = [] {
        throw Exception("handler failed");
    };
    WindowScript script;
    script.Expect("Probe", [](Window& window) { window.Click("PlainButton"); });
    // ShowModal passes the handler's error on to its caller, whereas Application::Run reports it
    // and goes on. The form must be hidden on this way out too.
    try {
        form.ShowModal();
        ADD_FAILURE() << "ShowModal returned";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "handler failed");
    }
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormTest, ShowingAVisibleFormModallyFails) {
    ProbeForm form;
    WindowScript script;
    script.Expect("Probe", [](Window&) {});
    form.Show();
    // Gives the script its round to see the form. The modal call below must then throw instead of
    // waiting for an answer.
    ui::Application::ProcessMessages();
    EXPECT_THROW(form.ShowModal(), Exception);
    form.Hide();
}

TEST_F(FormTest, TheTimerTicksInsideTheModalLoopUntilDisabled) {
    ProbeForm form;
    form.onTick = [&] {
        // Disabling the timer and setting the result in the same tick ends the loop. The count of
        // 3 checked at the end shows that no further tick came in.
        if (form.ticks == 3) {
            form.Timer1.SetEnabled(false);
            form.SetModalResult(ui::mrOk);
        }
    };
    WindowScript script;
    script.Expect("Probe", [](Window&) {});
    form.Timer1.SetEnabled(true);
    EXPECT_EQ(form.ShowModal(), 1);
    EXPECT_EQ(form.ticks, 3);
}

TEST_F(FormTest, ProgramChangesOfCheckBoxesAndRadioButtonsAreReportedLikeClicks) {
    ProbeForm form;
    form.ProbeCB.SetChecked(true);
    // Setting the value it already has is no change, so the count stays at 1.
    form.ProbeCB.SetChecked(true);
    EXPECT_EQ(form.boxClicks, 1);
    form.FirstRB.SetChecked(true);
    form.SecondRB.SetChecked(true);
    EXPECT_FALSE(form.FirstRB.Checked());
    EXPECT_TRUE(form.SecondRB.Checked());
    // One report for each button that was checked; clearing FirstRB when SecondRB takes over adds
    // none.
    EXPECT_EQ(form.radioClicks, 2);
}

TEST_F(FormTest, AMemoIsAListOfLines) {
    ProbeForm form;
    form.Memo1.Clear();
    // An empty line leaves the text empty but still counts as a line, so the next one is put after
    // a line break: "" and "second" give "\r\nsecond". A break at the end of an added line is
    // kept.
    form.Memo1.AddLine("");
    EXPECT_EQ(form.Memo1.Text(), "");
    form.Memo1.AddLine("second");
    form.Memo1.AddLine("third\r\n");
    EXPECT_EQ(form.Memo1.Text(), "\r\nsecond\r\nthird\r\n");
    form.Memo1.SetLines({"a", "b"});
    EXPECT_EQ(form.Memo1.Text(), "a\r\nb");
    form.Memo1.Clear();
    form.Memo1.AddLine("x");
    // Clear also forgets that lines were there, so "x" gets no break in front.
    EXPECT_EQ(form.Memo1.Text(), "x");
}

TEST_F(FormTest, TheProgressBarStartsAgainAfterItsMaximum) {
    ProbeForm form;
    EXPECT_EQ(form.ProgressBar1.Max(), 100);
    // Ten steps fill the bar to 100, and the eleventh must fall back below it. Only that is
    // checked, not the exact position.
    for (int step = 0; step < 10; ++step) {
        form.ProgressBar1.StepIt();
    }
    EXPECT_EQ(form.ProgressBar1.Position(), 100);
    form.ProgressBar1.StepIt();
    EXPECT_LT(form.ProgressBar1.Position(), 100);
}

TEST_F(FormTest, AnAutoSizeLabelTakesTheSizeOfItsText) {
    ProbeForm form;
    WindowScript script;
    script.Expect("Probe", [&](Window& window) {
        // The font given here has to match the label's own, or the two sizes would differ.
        const ui::Size text = ui::MeasureText("Sized to its text", {"Tahoma", -11, true}, 1000);
        const ControlInfo label = window.Control("AutoLabel");
        EXPECT_EQ(label.bounds.width, text.width);
        EXPECT_EQ(label.bounds.height, text.height);
        form.AutoLabel.SetCaption("Longer text than before");
        // Read within the same step, so the label must have resized by the time SetCaption
        // returns.
        EXPECT_GT(window.Control("AutoLabel").bounds.width, text.width);
        window.PressKey(Key::Escape);
    });
    form.ShowModal();
}

void ShowAFormNobodyAnswers() {
    ProbeForm form;
    // A short limit keeps the test quick; the message expected below names the same 300 ms.
    WindowScript script(std::chrono::milliseconds(300));
    script.Expect("Probe", [](Window&) {});
    // Being closed by the watchdog counts as cancel. This has to hold, because
    // EXPECT_NONFATAL_FAILURE accepts exactly one failure and a second one here would break the
    // test around it.
    EXPECT_EQ(form.ShowModal(), 2);
}

void ShowAnUnexpectedForm() {
    ProbeForm form;
    WindowScript script;
    EXPECT_EQ(form.ShowModal(), 2);
}

// Shows no form at all, so the failure has to be reported at the latest when the script is
// destroyed at the end of this function. That is why the script lives here and not in the test
// itself.
void ExpectAFormThatNeverAppears() {
    WindowScript script;
    script.Expect("Probe", [](Window&) {});
}

TEST_F(FormTest, TheWatchdogClosesAWindowNobodyAnswersAndFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ShowAFormNobodyAnswers(), "was still open after 300 ms");
}

TEST_F(FormTest, AnUnexpectedWindowIsClosedAndFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ShowAnUnexpectedForm(), "Unexpected window 'Probe'");
}

TEST_F(FormTest, AnExpectedWindowThatNeverAppearsFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(ExpectAFormThatNeverAppears(), "never appeared");
}

} // namespace
