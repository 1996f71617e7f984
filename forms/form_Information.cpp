/*
 * Builds a borderless window around one shared label row and lets callers change just that label's
 * text through a friend function.
 */
#include "forms/form_Information.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .client = {322, 63},
    .border = BorderStyle::None,
};

constexpr std::array Controls{kPleaseWaitTextRow};

} // namespace

TInformationForm::TInformationForm() : Form(Layout, Controls), Label1(Find<Label>("Label1")) {
}

void SetInformationText(TInformationForm& window, const std::string& text) {
    window.Label1.SetCaption(text);
}
