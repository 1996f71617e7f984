#pragma once

#include "ui/form.h"

#include <string>

// Tells that a newer version of the updater exists; the user may quit to fetch it and may stop the
// check for later runs.
class TNewUpdaterVersionForm : public ui::Form {
public:
    // stopChecking is the state of the check box; quit is true exactly when the user chose Quit.
    static void ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                      bool& stopChecking, bool& quit);

private:
    TNewUpdaterVersionForm();

    ui::Button OkButton;
    ui::Button QuitButton;
    ui::CheckBox NoMoreUpdatesCB;
    ui::Memo Memo1;
};
