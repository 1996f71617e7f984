#pragma once

#include "ui/form.h"

// The About window: the program's title, the credits and a link to the program's web page.
class TAboutForm : public ui::Form {
public:
    // Shows the window modally until Close (or Enter, or Esc) and destroys it.
    static void ShowAbout();

private:
    TAboutForm();

    void FormShow();
    void WebsiteLabelClick();

    ui::Label Label1;
    ui::Memo Memo1;
    ui::Button Button1;
    ui::Label WebsiteLabel;
};
