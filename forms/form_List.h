#pragma once

#include "ui/form.h"

#include <string>
#include <vector>

// The change-log window: the new entries of the game's change log, and whether to show them again.
class TListForm : public ui::Form {
public:
    // Shows lines, one display line each, and returns the state of "Don't show this dialog again"
    // however the window was closed.
    static bool ShowChangeLog(const std::vector<std::string>& lines, const std::string& caption);

private:
    TListForm();

    void FormCreate();
    void FormShow();
    void CloseButtonClick();

    ui::Memo Memo1;
    ui::CheckBox SkipDialog;
    ui::Button CloseButton;
};
