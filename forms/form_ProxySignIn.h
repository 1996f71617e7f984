#pragma once

#include "ui/form.h"

#include <string>

// The sign-in to a proxy that asks for a user name and a password.
class TProxySignInForm : public ui::Form {
public:
    // Asks for the credentials of proxy (host:port); refused says that it has just refused the last
    // ones. userName is the user name shown at first. False for Cancel and any other way of
    // closing; else userName, password and remember ("Remember these") hold the answer.
    static bool AskProxyCredentials(const std::string& proxy, bool refused, std::string& userName,
                                    std::string& password, bool& remember);

private:
    TProxySignInForm();

    // The field to type into first: the user name, or the password when a user name is known.
    void FormShow();

    ui::Label MessageLbl;
    ui::Edit UserNameEdit;
    ui::Edit PasswordEdit;
    ui::CheckBox RememberCB;
};
