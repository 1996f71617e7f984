#pragma once

#include "platform/form.h"

#include <string>

// The question before an upgrade or a downgrade: Yes or No, and whether to ask next time.
class TUpgradeQuestionForm : public platform::Form {
public:
    // True exactly when the user answered Yes; skipNextTime is the state of the check box however
    // the window was closed.
    static bool ShowUpgradeQuestion(const std::string& message, const std::string& caption,
                                    bool& skipNextTime);

private:
    TUpgradeQuestionForm();

    // Without it the check box, earlier in the tab order, would have the focus.
    void FormShow();

    platform::Memo Memo1;
    platform::CheckBox SkipDialogNextTimeCB;
    platform::Button YesButton;
    platform::Button NoButton;
};
