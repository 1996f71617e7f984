#include "forms/form_NewUpdaterVersion.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "New version of Trolvik Auto Update available",
    .client = {422, 208},
    .border = BorderStyle::Dialog,
};

// Neither a default nor a cancel button: Enter presses the focused button and Esc does nothing,
// so that a key pressed by chance does not decide. The message stays selectable, for copying the
// download address.
constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Button,
     .name = "OkButton",
     .bounds = {258, 175, 75, 25},
     .caption = "&Ok",
     .modalResult = mrOk},
    {.kind = ControlKind::Button,
     .name = "QuitButton",
     .bounds = {339, 175, 75, 25},
     .caption = "&Quit",
     .modalResult = mrAbort},
    {.kind = ControlKind::CheckBox,
     .name = "NoMoreUpdatesCB",
     .bounds = {8, 135, 385, 17},
     .caption = "&Don't check for updates of Trolvik Auto Update anymore"},
    // The message ends where the check box begins, not two pixels into it.
    {.kind = ControlKind::Memo,
     .name = "Memo1",
     .bounds = {8, 8, 406, 127},
     .options = option::ReadOnly | option::Borderless | option::WordWrap | option::NoTabStop,
     .colour = Colour::ButtonFace},
});

} // namespace

TNewUpdaterVersionForm::TNewUpdaterVersionForm()
    : Form(Layout, Controls), OkButton(Find<Button>("OkButton")),
      QuitButton(Find<Button>("QuitButton")), NoMoreUpdatesCB(Find<CheckBox>("NoMoreUpdatesCB")),
      Memo1(Find<Memo>("Memo1")) {
}

void TNewUpdaterVersionForm::ShowNewUpdaterVersion(const std::string& message,
                                                   const std::string& caption, bool& stopChecking,
                                                   bool& quit) {
    TNewUpdaterVersionForm form;
    form.SetCaption(caption);
    form.Memo1.Clear();
    form.Memo1.AddLine(message);
    const int result = form.ShowModal();
    stopChecking = form.NoMoreUpdatesCB.Checked();
    quit = result == mrAbort;
}
