/*
 * Drives the upgrade question through scripted keys and clicks, and checks both results: the
 * returned answer and the skip flag written through the reference. A WindowScript has to be set up
 * before ShowUpgradeQuestion, since the call returns only after the scripted answer has closed the
 * window. The parameterized cases cover the ways to answer, and the two single tests cover the
 * message text and the state of the box at the start.
 */
#include "forms/form_UpgradeQuestion.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::Key;
using test_support::Window;
using test_support::WindowScript;

constexpr const char* Caption = "Upgrade Trolvik to r1234?";

// Callers that go on after the tick put the next action in Then, so that it is a step of its own
// after the click.
void Tick(Window& window) {
    window.Click("SkipDialogNextTimeCB");
}

struct AnswerCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*answer)(Window&);
    bool expectedResult;
    bool expectedSkip;
};

class UpgradeQuestionAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(UpgradeQuestionAnswers, GiveTheAnswerAndTheCheckBox) {
    const AnswerCase& answer = GetParam();
    WindowScript script;
    script.Expect(Caption, answer.answer);
    // The flag starts as the opposite of the expected value, so a call that never writes it fails
    // the test. If false is expected, for instance, it goes in as true.
    bool skip = !answer.expectedSkip;
    EXPECT_EQ(TUpgradeQuestionForm::ShowUpgradeQuestion("Upgrade?", Caption, skip),
              answer.expectedResult);
    EXPECT_EQ(skip, answer.expectedSkip);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UpgradeQuestionAnswers,
    testing::Values(
        AnswerCase{"EnterAtOnceAnswersYes", [](Window& w) { w.PressKey(Key::Enter); }, true, false},
        AnswerCase{"EscAnswersNo", [](Window& w) { w.PressKey(Key::Escape); }, false, false},
        AnswerCase{"EscWithTheBoxTickedAnswersNo",
                   [](Window& w) {
                       Tick(w);
                       w.Then([](Window& ticked) { ticked.PressKey(Key::Escape); });
                   },
                   false, true},
        AnswerCase{"TickedYesSkipsNextTime",
                   [](Window& w) {
                       Tick(w);
                       w.Then([](Window& ticked) { ticked.Click("YesButton"); });
                   },
                   true, true},
        AnswerCase{"TickedNoKeepsTheTick",
                   [](Window& w) {
                       Tick(w);
                       w.Then([](Window& ticked) { ticked.Click("NoButton"); });
                   },
                   false, true},
        // Yes, No, then round to the check box: Space ticks it; Enter then takes the default.
        AnswerCase{"TabOrderReachesTheCheckBoxAfterTheButtons",
                   [](Window& w) {
                       // The focus starts on Yes. The first Tab moves it to No and the second to
                       // the check box, where Space sets the tick. Enter on the check box still
                       // triggers the default button Yes, so both results are true.
                       w.PressKey(Key::Tab);
                       w.PressKey(Key::Tab);
                       w.PressKey(Key::Space);
                       w.Then([](Window& ticked) {
                           EXPECT_EQ(ticked.FocusedControl(), "SkipDialogNextTimeCB");
                           EXPECT_TRUE(ticked.Control("SkipDialogNextTimeCB").checked);
                           ticked.PressKey(Key::Enter);
                       });
                   },
                   true, true},
        AnswerCase{"ClosingOtherwiseAnswersNo", [](Window& w) { w.Dismiss(); }, false, false}),
    test_support::CaseName());

class UpgradeQuestionTest : public testing::Test {};

TEST_F(UpgradeQuestionTest, LineBreaksInTheMessageStartNewLinesEmptyOnesIncluded) {
    WindowScript script;
    script.Expect(Caption, [](Window& window) {
        EXPECT_EQ(window.Control("Memo1").caption, "first\r\n\r\nthird");
        // Two line breaks in a row enclose an empty line, so the memo counts "first", an empty
        // line and "third".
        EXPECT_EQ(window.Control("Memo1").lines, 3);
        window.PressKey(Key::Escape);
    });
    bool skip = false;
    TUpgradeQuestionForm::ShowUpgradeQuestion("first\r\n\r\nthird", Caption, skip);
}

TEST_F(UpgradeQuestionTest, EveryCallStartsWithTheBoxUnticked) {
    WindowScript script;
    script.Expect(Caption, [](Window& window) {
        EXPECT_FALSE(window.Control("SkipDialogNextTimeCB").checked);
        window.PressKey(Key::Enter);
    });
    // The true passed in must not tick the box. Enter then answers with the box unticked, and the
    // call writes false back.
    bool skip = true;
    TUpgradeQuestionForm::ShowUpgradeQuestion("Upgrade?", Caption, skip);
    EXPECT_FALSE(skip);
}

} // namespace
