#pragma once

#include "platform/stop_signal.h"
#include "ui/form.h"

#include <string>

// The notice of a wait that the user may end: the please-wait notice's line of text and a Cancel
// button. Cancel, and any other way of closing it, requests the stop signal; the notice stays until
// its owner lets it go. Shown and painted on construction, gone with the object.
class TWaitNoticeForm : public ui::Form {
public:
    TWaitNoticeForm(const std::string& text, platform::StopSignal& stop);

private:
    void CancelButtonClick();
    bool FormCloseQuery();

    platform::StopSignal& FStop;
    ui::Label Label1;
    ui::Button CancelButton;
};
