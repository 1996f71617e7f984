/*
 * Builds the form that the window tests operate. The constructor hands the control table to Form,
 * looks each control up again by name and attaches handlers, which count clicks and ticks or call
 * a function the test has supplied. A test reads the outcome from the public members.
 */
#include "tests/ui/probe_form.h"

using namespace ui;

namespace {

// The names are the keys for Find in the constructor, so a rename has to be made in both places.
// Only FirstRB starts a group, which puts SecondRB in the same one. The widest rows end at 8 + 237
// = 245, leaving a margin of 8 in the client width of 253.
constexpr ControlRow Controls[] = {
    {.kind = ControlKind::CheckBox, .name = "ProbeCB", .bounds = {8, 8, 150, 17}, .caption = "Box"},
    {.kind = ControlKind::RadioButton,
     .name = "FirstRB",
     .bounds = {8, 30, 150, 17},
     .caption = "First",
     .options = option::GroupStart},
    {.kind = ControlKind::RadioButton,
     .name = "SecondRB",
     .bounds = {8, 50, 150, 17},
     .caption = "Second"},
    {.kind = ControlKind::Button,
     .name = "PlainButton",
     .bounds = {8, 80, 75, 25},
     .caption = "Plain"},
    {.kind = ControlKind::Button,
     .name = "OkButton",
     .bounds = {90, 80, 75, 25},
     .caption = "OK",
     .options = option::Default,
     .modalResult = mrOk},
    {.kind = ControlKind::Button,
     .name = "CancelButton",
     .bounds = {170, 80, 75, 25},
     .caption = "Cancel",
     .options = option::Cancel,
     .modalResult = mrCancel},
    {.kind = ControlKind::Label,
     .name = "AutoLabel",
     .bounds = {170, 8, 10, 10},
     .caption = "Sized to its text",
     .options = option::AutoSize,
     .font = {.bold = true}},
    {.kind = ControlKind::Memo,
     .name = "Memo1",
     .bounds = {8, 115, 237, 40},
     .options = option::ReadOnly | option::WordWrap},
    {.kind = ControlKind::ProgressBar, .name = "ProgressBar1", .bounds = {8, 165, 237, 17}},
    {.kind = ControlKind::Timer, .name = "Timer1", .interval = 10},
};

} // namespace

ProbeForm::ProbeForm(const char* caption)
    : Form(FormLayout{.caption = caption,
                      .client = {253, 190},
                      .border = BorderStyle::Dialog,
                      .titleBarButtons = true},
           Controls),
      ProbeCB(Find<CheckBox>("ProbeCB")), FirstRB(Find<RadioButton>("FirstRB")),
      SecondRB(Find<RadioButton>("SecondRB")), PlainButton(Find<Button>("PlainButton")),
      OkButton(Find<Button>("OkButton")), CancelButton(Find<Button>("CancelButton")),
      AutoLabel(Find<Label>("AutoLabel")), Memo1(Find<Memo>("Memo1")),
      ProgressBar1(Find<ProgressBar>("ProgressBar1")), Timer1(Find<Timer>("Timer1")) {
    // Keeps the timer quiet until a test enables it, so ticks stays at 0 until then.
    Timer1.SetEnabled(false);
    OnClick(ProbeCB, &ProbeForm::ProbeCBClick);
    OnClick(FirstRB, &ProbeForm::RadioClick);
    OnClick(SecondRB, &ProbeForm::RadioClick);
    OnClick(PlainButton, &ProbeForm::PlainButtonClick);
    OnTimer(Timer1, &ProbeForm::Timer1Timer);
}

void ProbeForm::PlainButtonClick() {
    // Calling an empty std::function throws, so this check is what makes the callback optional.
    if (onPlainClick) {
        onPlainClick();
    }
}

void ProbeForm::Timer1Timer() {
    // Counted before the callback, so onTick already sees 1 on the first tick.
    ++ticks;
    if (onTick) {
        onTick();
    }
}
