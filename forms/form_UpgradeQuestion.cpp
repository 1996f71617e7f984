#include "forms/form_UpgradeQuestion.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "Upgrade?",
    .client = {422, 100},
    .border = BorderStyle::Dialog,
};

constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Memo,
     .name = "Memo1",
     .bounds = {8, 8, 406, 55},
     .options = option::ReadOnly | option::Borderless | option::WordWrap | option::NoTabStop,
     .colour = Colour::ButtonFace},
    {.kind = ControlKind::CheckBox,
     .name = "SkipDialogNextTimeCB",
     .bounds = {8, 75, 244, 17},
     .caption = "&Don't ask next time, just upgrade/downgrade"},
    {.kind = ControlKind::Button,
     .name = "YesButton",
     .bounds = {258, 69, 75, 25},
     .caption = "&Yes",
     .options = option::Default,
     .modalResult = mrYes},
    {.kind = ControlKind::Button,
     .name = "NoButton",
     .bounds = {339, 69, 75, 25},
     .caption = "&No",
     .options = option::Cancel,
     .modalResult = mrNo},
});

} // namespace

TUpgradeQuestionForm::TUpgradeQuestionForm()
    : Form(Layout, Controls), Memo1(Find<Memo>("Memo1")),
      SkipDialogNextTimeCB(Find<CheckBox>("SkipDialogNextTimeCB")),
      YesButton(Find<Button>("YesButton")), NoButton(Find<Button>("NoButton")) {
    OnShow(&TUpgradeQuestionForm::FormShow);
}

void TUpgradeQuestionForm::FormShow() {
    YesButton.SetFocus();
}

bool TUpgradeQuestionForm::ShowUpgradeQuestion(const std::string& message,
                                               const std::string& caption, bool& skipNextTime) {
    TUpgradeQuestionForm form;
    form.SetCaption(caption);
    form.Memo1.Clear();
    form.Memo1.AddLine(message);
    const int result = form.ShowModal();
    // Read while the form still exists and whatever the answer: a No with the box ticked returns
    // false and still sets skipNextTime to true.
    skipNextTime = form.SkipDialogNextTimeCB.Checked();
    // Compared with mrYes alone, so Esc, which presses the Cancel button No, gives false.
    return result == mrYes;
}
