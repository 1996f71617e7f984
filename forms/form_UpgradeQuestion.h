#pragma once

#include "ui/form.h"

#include <string>

// The question before an upgrade or a downgrade: Yes or No, and whether to ask next time.
class TUpgradeQuestionForm : public ui::Form {
public:
    // True exactly when the user answered Yes; skipNextTime is the state of the check box however
    // the window was closed.
    static bool ShowUpgradeQuestion(const std::string& message, const std::string& caption,
                                    bool& skipNextTime);

private:
    TUpgradeQuestionForm();

    // Without it the check box, earlier in the tab order, would have the focus.
    void FormShow();

    ui::Memo Memo1;
    ui::CheckBox SkipDialogNextTimeCB;
    ui::Button YesButton;
    ui::Button NoButton;
};
