#include "forms/form_Information.h"

using namespace platform;

namespace {

constexpr FormLayout Layout{
    .client = {322, 63},
    .border = BorderStyle::None,
};

constexpr ControlRow Controls[] = {
    {.kind = ControlKind::Label,
     .name = "Label1",
     .bounds = {27, 25, 275, 13},
     .caption = "Please wait while downloading Trolvik nightly...",
     .options = option::Centered,
     .font = {.bold = true}},
};

} // namespace

TInformationForm::TInformationForm() : Form(Layout, Controls), Label1(Find<Label>("Label1")) {
}

void SetInformationText(TInformationForm& window, const std::string& text) {
    window.Label1.SetCaption(text);
}
