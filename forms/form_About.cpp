/*
 * Shows the About window modally and opens the program's web site from its link. The static entry
 * function builds the form, fills in the credits and blocks until the window closes. A click on
 * the link fetches the address away from the window thread and hands it to the shell, or shows it
 * in a message when the shell cannot open it.
 */
#include "forms/form_About.h"

#include "lookup/remote_documents.h"
#include "platform/shell.h"
#include "platform/stop_signal.h"
#include "ui/application.h"
#include "ui/background_work.h"
#include "ui/dialogs.h"

#include <array>
#include <string>
#include <vector>

using namespace platform;
using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "About",
    .client = {509, 361},
    .border = BorderStyle::Single,
};

// The constructor looks controls up by these names, so a renamed row needs the same change there.
// Button1 has no click handler: its modalResult ends ShowModal, and its options tie it to Enter
// and Esc. Label1 has no caption here because the constructor gives it the program's title.
constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Button,
     .name = "Button1",
     .bounds = {216, 326, 75, 25},
     .caption = "&Close",
     .options = option::Default | option::Cancel,
     .modalResult = mrOk},
    {.kind = ControlKind::Rectangle,
     .name = "Shape1",
     .bounds = {8, 8, 491, 312},
     .colour = Colour::White,
     .textColour = Colour::Black},
    {.kind = ControlKind::Picture,
     .name = "Image1",
     .bounds = {24, 24, 33, 33},
     .picture = PictureSource::ProgramIcon},
    {.kind = ControlKind::Label,
     .name = "Label1",
     .bounds = {71, 33, 0, 0},
     .options = option::AutoSize,
     .font = {.face = "Trebuchet MS", .height = -19, .bold = true},
     .colour = Colour::White},
    {.kind = ControlKind::Rule, .name = "Shape2", .bounds = {24, 63, 457, 2}},
    {.kind = ControlKind::Memo,
     .name = "Memo1",
     .bounds = {24, 71, 457, 201},
     .options = option::ReadOnly | option::Borderless | option::WordWrap | option::NoTabStop,
     .colour = Colour::White},
    {.kind = ControlKind::Label,
     .name = "WebsiteLabel",
     .bounds = {24, 295, 46, 13},
     .caption = "Website",
     .options = option::Link,
     .font = {.bold = true, .underline = true},
     .colour = Colour::White,
     .textColour = Colour::Blue},
});

// A paragraph written on several lines is in parentheses.
const std::vector<std::string> Credits = {
    "Trolvik Auto Update is free: you may use it and pass it on without paying for it.",
    "",
    ("It was written by the author of Trolvik Auto Update, who can be reached through the "
     "program's forum thread (the Website link below)."),
    "",
    ("Thanks to the developers of Trolvik, and to everyone who tested the updater, reported "
     "problems and suggested improvements."),
    "",
    ("The files of the updater's self-update check are hosted on the updater's own web space. "
     "Packages are unpacked by Info-ZIP UnZip, and the game's version text is read with a "
     "regular-expression library; both can be found on their own web sites."),
    "",
    ("New versions are announced in the program's thread on the Trolvik community forum. Please "
     "report bugs there as well."),
};

} // namespace

TAboutForm::TAboutForm(const ServerAddresses& servers)
    : Form(Layout, Controls), Label1(Find<Label>("Label1")), Memo1(Find<Memo>("Memo1")),
      Button1(Find<Button>("Button1")), WebsiteLabel(Find<Label>("WebsiteLabel")),
      FServers(servers) {
    OnShow(&TAboutForm::FormShow);
    OnClick(WebsiteLabel, &TAboutForm::WebsiteLabelClick);
    Label1.SetCaption(Application::Title());
}

void TAboutForm::FormShow() {
    Button1.SetFocus();
}

void TAboutForm::ShowAbout(const ServerAddresses& servers) {
    // The form keeps only a reference to servers. That holds because ShowModal blocks and the form
    // is destroyed before this function returns, while the caller's object still exists.
    TAboutForm form(servers);
    form.Memo1.Clear();
    form.Memo1.SetLines(Credits);
    form.ShowModal();
}

void TAboutForm::WebsiteLabelClick() {
    std::string address;
    // The window answers while the document is fetched; a second click meanwhile would fetch it
    // twice.
    WebsiteLabel.SetEnabled(false);
    // Both lambdas refer to this signal, and the first also writes address, so neither local may
    // go away before the fetch has ended. The address is read only after the call has returned.
    StopSignal stop;
    RunAwayFromWindowThread(
        [&] { address = FetchWebsiteAddress(FServers.self, FServers.defaultWebsite, stop); },
        [&] { stop.Request(); });
    WebsiteLabel.SetEnabled(true);
    // When no browser opens, the message gives the address so that the player can enter it by
    // hand.
    if (ShellOpen(address) != ShellOpenResult::Opened) {
        ShowMessage("Faild to open website in browser. URL is: " + address);
    }
}
