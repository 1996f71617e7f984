#include "forms/form_WaitNotice.h"

#include "forms/form_Information.h"
#include "ui/application.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .client = {322, 94},
    .border = BorderStyle::None,
};

constexpr auto Controls = std::to_array<ControlRow>({
    kPleaseWaitTextRow,
    {.kind = ControlKind::Button,
     .name = "CancelButton",
     .bounds = {123, 56, 75, 25},
     .caption = "Cancel",
     .options = option::Cancel},
});

} // namespace

TWaitNoticeForm::TWaitNoticeForm(const std::string& text, platform::StopSignal& stop)
    : Form(Layout, Controls), FStop(stop), Label1(Find<Label>("Label1")),
      CancelButton(Find<Button>("CancelButton")) {
    OnClick(CancelButton, &TWaitNoticeForm::CancelButtonClick);
    OnCloseQuery(&TWaitNoticeForm::FormCloseQuery);
    Label1.SetCaption(text);
    Show();
    // Painting waits for queued messages; handling them here puts the text on the screen before
    // the constructor returns.
    Application::ProcessMessages();
}

void TWaitNoticeForm::CancelButtonClick() {
    // A disabled button shows that the request was taken. Request can still be called again,
    // through FormCloseQuery.
    CancelButton.SetEnabled(false);
    FStop.Request();
}

// Closing the notice (Alt+F4, the taskbar's Close) means Cancel.
bool TWaitNoticeForm::FormCloseQuery() {
    CancelButtonClick();
    return false;
}
