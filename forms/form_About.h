#pragma once

#include "platform/form.h"

// The About window: the program's title, the credits and a link to the program's web page.
class TAboutForm : public platform::Form {
public:
    // Shows the window modally until Close (or Enter, or Esc) and destroys it.
    static void ShowAbout();

private:
    TAboutForm();

    void FormShow();
    void WebsiteLabelClick();

    platform::Label Label1;
    platform::Memo Memo1;
    platform::Button Button1;
};
