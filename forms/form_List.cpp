/*
 * Shows lines of text in a modal, resizable window and hands back the state of its check box. The
 * static ShowChangeLog does the whole job: it builds the form on the stack, sets caption and
 * lines, blocks in ShowModal and then reads the box. Construction empties the memo, so the lines
 * have to be set after it.
 */
#include "forms/form_List.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "Change Log",
    .client = {590, 479},
    .border = BorderStyle::Sizeable,
    .titleBarButtons = true,
    .minOuter = {270, 140},
};

constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Memo,
     .name = "Memo1",
     .bounds = {8, 8, 574, 430},
     .options = option::ReadOnly | option::WordWrap | option::VerticalScroll,
     .anchors = anchor::All,
     .font = {.face = "Courier New", .height = -13},
     .colour = Colour::White,
     .textColour = Colour::Black},
    {.kind = ControlKind::CheckBox,
     .name = "SkipDialog",
     .bounds = {8, 454, 153, 17},
     .caption = "&Don't show this dialog again",
     .anchors = anchor::Left | anchor::Bottom},
    {.kind = ControlKind::Button,
     .name = "CloseButton",
     .bounds = {507, 446, 75, 25},
     .caption = "&Close",
     .options = option::Default | option::Cancel,
     .anchors = anchor::Right | anchor::Bottom},
});

} // namespace

TListForm::TListForm()
    : Form(Layout, Controls), Memo1(Find<Memo>("Memo1")), SkipDialog(Find<CheckBox>("SkipDialog")),
      CloseButton(Find<Button>("CloseButton")) {
    OnShow(&TListForm::FormShow);
    OnClick(CloseButton, &TListForm::CloseButtonClick);
    FormCreate();
}

void TListForm::FormCreate() {
    Memo1.Clear();
}

void TListForm::FormShow() {
    CloseButton.SetFocus();
}

void TListForm::CloseButtonClick() {
    Close();
}

bool TListForm::ShowChangeLog(const std::vector<std::string>& lines, const std::string& caption) {
    TListForm form;
    form.SetCaption(caption);
    form.Memo1.SetLines(lines);
    form.ShowModal();
    // Read while form still exists. The result of ShowModal is dropped, so closing by the title
    // bar counts the same as the button.
    return form.SkipDialog.Checked();
}
