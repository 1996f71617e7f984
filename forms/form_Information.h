#pragma once

#include "ui/form.h"

#include <string>

// The notice's line of text, which the package download notice shows in the same place.
inline constexpr ui::ControlRow kPleaseWaitTextRow{
    .kind = ui::ControlKind::Label,
    .name = "Label1",
    .bounds = {27, 25, 275, 13},
    .caption = "Please wait while downloading Trolvik nightly...",
    .options = ui::option::Centered,
    .font = {.bold = true}};

// The please-wait notice: a borderless window with one line of text that stays on screen while the
// caller blocks. Callers create it, set its text, show it modeless, let pending events be handled
// once so that it is painted, do their work, then close it; it is destroyed with the object.
class TInformationForm : public ui::Form {
public:
    TInformationForm();

private:
    friend void SetInformationText(TInformationForm& window, const std::string& text);

    ui::Label Label1;
};

// Replaces the notice's text; nothing else changes.
void SetInformationText(TInformationForm& window, const std::string& text);
