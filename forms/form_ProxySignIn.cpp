/*
 * Asks for a user name and a password in a modal dialog and copies them out only when it ends with
 * OK. The static AskProxyCredentials builds the form, fills in the message and the known user
 * name, and blocks in ShowModal. While it is being shown, FormShow picks the field that gets the
 * focus.
 */
#include "forms/form_ProxySignIn.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "Proxy sign-in",
    .client = {340, 170},
    .border = BorderStyle::Dialog,
};

// Each field follows its label, so that the label's access key reaches the field and screen
// readers name the field after it.
constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Label,
     .name = "MessageLbl",
     .bounds = {8, 8, 324, 28},
     .options = option::WordWrap},
    {.kind = ControlKind::Label,
     .name = "UserNameLbl",
     .bounds = {8, 48, 84, 13},
     .caption = "&User name:",
     .options = option::AccessKey},
    {.kind = ControlKind::Edit,
     .name = "UserNameEdit",
     .bounds = {96, 44, 236, 21},
     .colour = Colour::White},
    {.kind = ControlKind::Label,
     .name = "PasswordLbl",
     .bounds = {8, 76, 84, 13},
     .caption = "&Password:",
     .options = option::AccessKey},
    {.kind = ControlKind::Edit,
     .name = "PasswordEdit",
     .bounds = {96, 72, 236, 21},
     .options = option::Password,
     .colour = Colour::White},
    {.kind = ControlKind::CheckBox,
     .name = "RememberCB",
     .bounds = {96, 102, 236, 17},
     .caption = "&Remember these"},
    {.kind = ControlKind::Button,
     .name = "OkButton",
     .bounds = {176, 137, 75, 25},
     .caption = "OK",
     .options = option::Default,
     .modalResult = mrOk},
    {.kind = ControlKind::Button,
     .name = "CancelButton",
     .bounds = {257, 137, 75, 25},
     .caption = "Cancel",
     .options = option::Cancel,
     .modalResult = mrCancel},
});

} // namespace

TProxySignInForm::TProxySignInForm()
    : Form(Layout, Controls), MessageLbl(Find<Label>("MessageLbl")),
      UserNameEdit(Find<Edit>("UserNameEdit")), PasswordEdit(Find<Edit>("PasswordEdit")),
      RememberCB(Find<CheckBox>("RememberCB")) {
    OnShow(&TProxySignInForm::FormShow);
}

void TProxySignInForm::FormShow() {
    // Depends on AskProxyCredentials having filled the field before the form is shown.
    if (UserNameEdit.Caption().empty()) {
        UserNameEdit.SetFocus();
    } else {
        PasswordEdit.SetFocus();
    }
}

bool TProxySignInForm::AskProxyCredentials(const std::string& proxy, bool refused,
                                           std::string& userName, std::string& password,
                                           bool& remember) {
    TProxySignInForm form;
    form.MessageLbl.SetCaption(
        refused ? "The proxy " + proxy +
                      " did not accept the user name and password. Enter them "
                      "again."
                : "The proxy " + proxy + " asks for a user name and a password.");
    // Set before ShowModal because FormShow looks at it: a known name sends the focus to the
    // password, an empty one to the user name. The password field is not filled in, even after a
    // refusal.
    form.UserNameEdit.SetCaption(userName);
    // On this way out userName, password and remember keep the values the caller passed in.
    if (form.ShowModal() != mrOk) {
        return false;
    }
    userName = form.UserNameEdit.Caption();
    password = form.PasswordEdit.Caption();
    // Output only: the caller's earlier value is not loaded into the box.
    remember = form.RememberCB.Checked();
    return true;
}
