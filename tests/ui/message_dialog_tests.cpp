/*
 * Opens message dialogs and system message boxes and checks their look and the number they return.
 * A test first tells a WindowScript which caption to expect and what to do with that window, and
 * only then makes the ui call, because the call waits for an answer that the script has to give.
 * The scripted callbacks therefore finish by answering or closing the window. Two parameterised
 * suites cover answers and dialog types; the single tests cover layout, line breaks, ShowMessage
 * and MessageBox.
 */
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/window_script.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::CloseBox;
using test_support::Key;
using test_support::PressEnter;
using test_support::PressEscape;
using test_support::Window;
using test_support::WindowScript;
using ui::MsgDlgBtn;
using ui::MsgDlgType;
using ui::automation::ControlInfo;

class MessageDialogTest : public testing::Test {};

// Keeps the order in which Controls() lists the buttons, so comparing with a fixed list checks
// their order as well as their names.
std::vector<std::string> ButtonNames(const Window& window) {
    std::vector<std::string> names;
    for (const ControlInfo& control : window.Controls()) {
        if (control.kind == ui::ControlKind::Button) {
            names.push_back(control.name);
        }
    }
    return names;
}

int AskYesNo() {
    return ui::MessageDlg("Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, 0);
}
// Names the buttons of AskYesNo in reverse. The Enter case still expects 6, Yes, so the order of
// the argument does not decide which button comes first.
int AskNoYes() {
    return ui::MessageDlg("Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::No, MsgDlgBtn::Yes}, 0);
}
int AskAbortIgnore() {
    return ui::MessageDlg("Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Abort, MsgDlgBtn::Ignore},
                          0);
}
int AskOkCancel() {
    return ui::MessageDlg("Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Ok, MsgDlgBtn::Cancel},
                          0);
}
int AskOk() {
    return ui::MessageDlg("Go on?", MsgDlgType::Confirmation, {MsgDlgBtn::Ok}, 0);
}

// Esc must leave the dialog open; then the second button is clicked.
void EscapeThenIgnore(Window& window) {
    window.PressKey(Key::Escape);
    // The check sits in a follow-up step so that it looks at the dialog after the key press. The
    // click then ends the call with 5.
    window.Then([](Window& stillOpen) {
        EXPECT_TRUE(stillOpen.IsOpen());
        stillOpen.Click("Ignore");
    });
}

// Pairs one question with one way to answer it. Both are plain function pointers, so a lambda with
// captures does not fit. The expected values are 1 OK, 2 Cancel, 3 Abort, 5 Ignore, 6 Yes and 7
// No.
struct AnswerCase {
    const char* name;
    int (*ask)();
    void (*answer)(Window&);
    int expected;
};

class MessageDlgAnswers : public MessageDialogTest,
                          public testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageDlgAnswers, GiveTheModalResultOfTheAnswer) {
    const AnswerCase& answer = GetParam();
    WindowScript script;
    script.Expect("Confirm", answer.answer);
    EXPECT_EQ(answer.ask(), answer.expected);
}

// Esc picks Cancel or No where one of them is shown, and also a lone OK. With Abort and Ignore it
// has nothing to pick, so the dialog stays. The close box gives 2 even without a Cancel button, so
// a Yes/No question has a third result.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageDlgAnswers,
    testing::Values(AnswerCase{"YesNoEnterAnswersYes", AskYesNo, PressEnter, 6},
                    AnswerCase{"YesNoEscAnswersNo", AskYesNo, PressEscape, 7},
                    AnswerCase{"YesNoCloseBoxGivesCancel", AskYesNo, CloseBox, 2},
                    AnswerCase{"AbortIgnoreEnterAnswersAbort", AskAbortIgnore, PressEnter, 3},
                    AnswerCase{"AbortIgnoreEscDoesNothing", AskAbortIgnore, EscapeThenIgnore, 5},
                    AnswerCase{"AbortIgnoreCloseBoxGivesCancel", AskAbortIgnore, CloseBox, 2},
                    AnswerCase{"OkCancelEscAnswersCancel", AskOkCancel, PressEscape, 2},
                    AnswerCase{"OkEscAnswersOk", AskOk, PressEscape, 1},
                    AnswerCase{"EnterTakesTheFirstButtonShown", AskNoYes, PressEnter, 6}),
    test_support::CaseName());

struct TypeCase {
    MsgDlgType type;
    const char* caption;
};

class MessageDlgTypes : public MessageDialogTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(MessageDlgTypes, ShowCaptionIconTextAndButtonsInOrder) {
    WindowScript script;
    script.Expect(GetParam().caption, [](Window& window) {
        EXPECT_TRUE(window.IsProgramForm());
        EXPECT_TRUE(window.FrameKind().closeBox);
        EXPECT_FALSE(window.FrameKind().resizable);
        EXPECT_EQ(window.Control("Message").caption, "Something happened.");
        EXPECT_EQ(window.Control("Image").kind, ui::ControlKind::Picture);
        // The call below passes the seven buttons in exactly the reverse of this order, so a
        // dialog that simply followed its argument would fail here.
        EXPECT_EQ(ButtonNames(window), (std::vector<std::string>{"Yes", "No", "OK", "Cancel",
                                                                 "Abort", "Retry", "Ignore"}));
        EXPECT_EQ(window.FocusedControl(), "Yes");
        // Ink can be counted only once the icon has been drawn, hence the later step. Retry gives
        // the 4 expected below.
        window.Then([](Window& painted) {
            EXPECT_GT(painted.InkPixels("Image"), 0);
            painted.Click("Retry");
        });
    });
    EXPECT_EQ(ui::MessageDlg("Something happened.", GetParam().type,
                             {MsgDlgBtn::Ignore, MsgDlgBtn::Retry, MsgDlgBtn::Abort,
                              MsgDlgBtn::Cancel, MsgDlgBtn::Ok, MsgDlgBtn::No, MsgDlgBtn::Yes},
                             0),
              4);
}

INSTANTIATE_TEST_SUITE_P(Types, MessageDlgTypes,
                         testing::Values(TypeCase{MsgDlgType::Warning, "Warning"},
                                         TypeCase{MsgDlgType::Error, "Error"},
                                         TypeCase{MsgDlgType::Information, "Information"},
                                         TypeCase{MsgDlgType::Confirmation, "Confirm"}));

TEST_F(MessageDialogTest, ButtonsAreEqualAndCentredBelowTheText) {
    WindowScript script;
    script.Expect("Warning", [](Window& window) {
        const ControlInfo yes = window.Control("Yes");
        const ControlInfo no = window.Control("No");
        const ControlInfo message = window.Control("Message");
        EXPECT_EQ(yes.bounds.width, 75);
        EXPECT_EQ(yes.bounds.height, 25);
        EXPECT_EQ(no.bounds.width, 75);
        EXPECT_EQ(no.bounds.height, 25);
        EXPECT_EQ(yes.bounds.top, no.bounds.top);
        EXPECT_LT(yes.bounds.left + yes.bounds.width, no.bounds.left);
        EXPECT_GT(yes.bounds.top, message.bounds.top + message.bounds.height);
        const int leftGap = yes.bounds.left;
        const int rightGap = window.ClientSize().width - (no.bounds.left + no.bounds.width);
        // An odd remainder cannot be halved: a client width of 401 with 160 taken by the buttons
        // and their gap leaves 241, split into 120 and 121, so a difference of 1 is allowed.
        EXPECT_LE(std::abs(leftGap - rightGap), 1);
        window.PressKey(Key::Enter);
    });
    ui::MessageDlg("A long line of text that makes the dialog wider than its two buttons.",
                   MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No}, 0);
}

TEST_F(MessageDialogTest, MessageLinesStartAtEachLineBreak) {
    WindowScript script;
    script.Expect("Information", [](Window& window) {
        const ControlInfo message = window.Control("Message");
        EXPECT_EQ(message.caption, "one\r\n\r\nthree");
        // The empty middle line has to count: two lines of 12 pixels would come to only 24, below
        // the 36 asked for.
        EXPECT_GE(message.bounds.height, 3 * 12);
        window.PressKey(Key::Enter);
    });
    ui::MessageDlg("one\r\n\r\nthree", MsgDlgType::Information, {MsgDlgBtn::Ok}, 0);
}

TEST_F(MessageDialogTest, ShowMessageHasTheApplicationTitleOneOkButtonAndNoIcon) {
    ui::Application::SetTitle("Trolvik Auto Update 1.1");
    WindowScript script;
    script.Expect("Trolvik Auto Update 1.1", [](Window& window) {
        EXPECT_EQ(ButtonNames(window), std::vector<std::string>{"OK"});
        EXPECT_THROW((void)window.Control("Image"), Exception);
        EXPECT_EQ(window.Control("Message").caption, "Done.");
        window.PressKey(Key::Escape);
    });
    ui::ShowMessage("Done.");
    EXPECT_EQ(script.WindowsSeen(), 1);
}

TEST_F(MessageDialogTest, MessageBoxIsTheSystemBoxWithTheGivenFlags) {
    WindowScript script;
    script.Expect("Warning", [](Window& window) {
        EXPECT_FALSE(window.IsProgramForm());
        // DefButton2 puts the focus on the second button, so Enter answers No and the call returns
        // 7.
        EXPECT_EQ(window.FocusedControl(), "No");
        window.PressKey(Key::Enter);
    });
    EXPECT_EQ(ui::MessageBox("Terminate it anyway?", "Warning",
                             ui::mb::YesNo | ui::mb::IconQuestion | ui::mb::DefButton2 |
                                 ui::mb::TaskModal),
              7);
}

TEST_F(MessageDialogTest, MessageBoxButtonsAreFoundByCaption) {
    WindowScript script;
    script.Expect("Error", [](Window& window) {
        // The text of a system box is looked up by its own words, not under the name Message as in
        // the program's dialogs.
        EXPECT_EQ(window.Control("Failed to execute unzip.exe").kind, ui::ControlKind::Label);
        window.Click("OK");
    });
    EXPECT_EQ(
        ui::MessageBox("Failed to execute unzip.exe", "Error", ui::mb::Ok | ui::mb::IconError), 1);
}

} // namespace
