#pragma once

#include "lookup/server_addresses.h"
#include "ui/form.h"

// The About window: the program's title, the credits and a link to the program's web page.
class TAboutForm : public ui::Form {
public:
    // Shows the window modally until Close (or Enter, or Esc) and destroys it. The link asks the
    // self server of servers for the web site's address.
    static void ShowAbout(const ServerAddresses& servers);

private:
    explicit TAboutForm(const ServerAddresses& servers);

    void FormShow();
    void WebsiteLabelClick();

    ui::Label Label1;
    ui::Memo Memo1;
    ui::Button Button1;
    ui::Label WebsiteLabel;
    const ServerAddresses& FServers;
};
