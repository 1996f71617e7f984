#pragma once

#include "platform/form.h"

#include <string>

// Tells that a newer version of the updater exists; the user may quit to fetch it and may stop the
// check for later runs.
class TNewUpdaterVersionForm : public platform::Form {
public:
    // stopChecking is the state of the check box; quit is true exactly when the user chose Quit.
    static void ShowNewUpdaterVersion(const std::string& message, const std::string& caption,
                                      bool& stopChecking, bool& quit);

private:
    TNewUpdaterVersionForm();

    platform::Button OkButton;
    platform::Button QuitButton;
    platform::CheckBox NoMoreUpdatesCB;
    platform::Memo Memo1;
};
