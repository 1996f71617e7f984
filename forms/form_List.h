#pragma once

#include "platform/form.h"

#include <string>
#include <vector>

// The change-log window: the new entries of the game's change log, and whether to show them again.
class TListForm : public platform::Form {
public:
    // Shows lines, one display line each, and returns the state of "Don't show this dialog again"
    // however the window was closed.
    static bool ShowChangeLog(const std::vector<std::string>& lines, const std::string& caption);

private:
    TListForm();

    void FormCreate();
    void FormShow();
    void CloseButtonClick();

    platform::Memo Memo1;
    platform::CheckBox SkipDialog;
    platform::Button CloseButton;
};
