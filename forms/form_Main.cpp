/*
 * Keeps a window of controls in step with the fields of a TUpdater and starts update runs from it.
 * Construction finds the controls, attaches the handlers and then loads the settings, with
 * FLoading blocking the way back; after that a click writes its setting at once, with no separate
 * save step. The default button and a pin chosen in the revision dialog both go through
 * btnSaveAndAutoUpdateClick and RunUpdate, which hides the window while the updater works. An
 * EQuitException ends the program on that path, but in CheckGameFiles it ends the check alone.
 */
#include "forms/form_Main.h"

#include "forms/directory_part.h"
#include "forms/form_About.h"
#include "forms/form_Revision.h"
#include "platform/text_rules.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/open_dialog.h"
#include "updater/unit_QuitException.h"
#include "updater/unit_Updater.h"

#include <array>
#include <exception>

using namespace ui;

namespace {

// The doubled ampersand shows as one; a single one would mark an access key, as in "&Browse...".
constexpr const char* UpdateAndPlayCaption = "Update && Play";
constexpr const char* UpdateCaption = "Update";

// Resizable in width only. The height is held at the one the frame gives the design client
// (375 with a 34-pixel frame), so the controls always stand where they were designed.
constexpr FormLayout Layout{
    .client = {462, 341},
    .border = BorderStyle::Sizeable,
    .titleBarButtons = true,
    .minOuter = {470, 0},
    .fixedHeight = true,
};

constexpr FontSpec Bold{.bold = true};
constexpr unsigned TopRight = anchor::Top | anchor::Right;
constexpr unsigned BottomRight = anchor::Bottom | anchor::Right;

ControlRow CheckBoxRow(std::string_view name, int top, int width, std::string_view caption) {
    return {.kind = ControlKind::CheckBox,
            .name = name,
            .bounds = {24, top, width, 17},
            .caption = caption};
}

ControlRow BoldLabelRow(std::string_view name, int left, int top, std::string_view caption) {
    return {.kind = ControlKind::Label,
            .name = name,
            .bounds = {left, top, 0, 0},
            .caption = caption,
            .options = option::AutoSize,
            .font = Bold};
}

// Rows in tab order: the default button first, then top to bottom.
const auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Button,
     .name = "btnSaveAndAutoUpdate",
     .bounds = {341, 308, 110, 25},
     .caption = UpdateAndPlayCaption,
     .options = option::Default,
     .anchors = BottomRight,
     .font = Bold},
    {.kind = ControlKind::Button,
     .name = "BrowseBtn",
     .bounds = {376, 30, 75, 21},
     .caption = "&Browse...",
     .anchors = TopRight},
    BoldLabelRow("Label1", 8, 13, "Trolvik Directory:"),
    {.kind = ControlKind::Label,
     .name = "TrolvikDirLbl",
     .bounds = {24, 32, 346, 13},
     .anchors = anchor::Left | TopRight},
    BoldLabelRow("Label2", 8, 64, "Revision Source:"),
    {.kind = ControlKind::RadioButton,
     .name = "RevisionLastNightlyRB",
     .bounds = {24, 83, 225, 17},
     .caption = "&Latest nightly",
     .options = option::GroupStart},
    {.kind = ControlKind::RadioButton,
     .name = "RevisionCoopPublicServerRB",
     .bounds = {24, 106, 225, 17},
     .caption = "#ruzazizaraz - &Public Server"},
    // Beside the revision source, in the room right of it: the revision that updates keep, and
    // the window where the player chooses one.
    {.kind = ControlKind::Label,
     .name = "PinnedRevisionLbl",
     .bounds = {260, 85, 110, 13},
     .anchors = anchor::Left | TopRight},
    {.kind = ControlKind::Button,
     .name = "RevisionBtn",
     .bounds = {376, 81, 75, 21},
     .caption = "Re&vision...",
     .anchors = TopRight},
    BoldLabelRow("Label5", 8, 138, "Update Process:"),
    CheckBoxRow("CheckForNewUpdaterVersionsCB", 157, 257,
                "Check for &new versions of the updater program"),
    CheckBoxRow("AskBeforeUpdatingCB", 180, 241, "Ask before &updating Trolvik"),
    CheckBoxRow("AskCB", 203, 241, "Ask before &overwriting files, when unziping"),
    CheckBoxRow("AutoClearZipCacheCB", 226, 241,
                "&Clear the zip-file cache from outdated zip-files"),
    CheckBoxRow("DisplayChangeLogCB", 249, 241, "&Show the change log after update"),
    CheckBoxRow("StartTrolvikCB", 272, 241, "S&tart Trolvik"),
    {.kind = ControlKind::CheckBox,
     .name = "SkipGUICB",
     .bounds = {8, 316, 201, 17},
     .caption = "&Don't show this dialog at next startup",
     .anchors = anchor::Left | anchor::Bottom},
    {.kind = ControlKind::Button,
     .name = "AboutBtn",
     .bounds = {260, 308, 75, 25},
     .caption = "&About",
     .anchors = BottomRight},
});

} // namespace

TMainForm::TMainForm(TUpdater& updater)
    : Form(Layout, Controls), FUpdater(updater), TrolvikDirLbl(Find<Label>("TrolvikDirLbl")),
      BrowseBtn(Find<Button>("BrowseBtn")),
      RevisionLastNightlyRB(Find<RadioButton>("RevisionLastNightlyRB")),
      RevisionCoopPublicServerRB(Find<RadioButton>("RevisionCoopPublicServerRB")),
      CheckForNewUpdaterVersionsCB(Find<CheckBox>("CheckForNewUpdaterVersionsCB")),
      AskBeforeUpdatingCB(Find<CheckBox>("AskBeforeUpdatingCB")), AskCB(Find<CheckBox>("AskCB")),
      AutoClearZipCacheCB(Find<CheckBox>("AutoClearZipCacheCB")),
      DisplayChangeLogCB(Find<CheckBox>("DisplayChangeLogCB")),
      StartTrolvikCB(Find<CheckBox>("StartTrolvikCB")), SkipGUICB(Find<CheckBox>("SkipGUICB")),
      AboutBtn(Find<Button>("AboutBtn")),
      btnSaveAndAutoUpdate(Find<Button>("btnSaveAndAutoUpdate")),
      PinnedRevisionLbl(Find<Label>("PinnedRevisionLbl")),
      RevisionBtn(Find<Button>("RevisionBtn")) {
    OnShow(&TMainForm::FormShow);
    OnClick(BrowseBtn, &TMainForm::BrowseBtnClick);
    OnClick(RevisionLastNightlyRB, &TMainForm::RevisionLastNightlyRBClick);
    OnClick(RevisionCoopPublicServerRB, &TMainForm::RevisionCoopPublicServerRBClick);
    // The handlers keep a reference to their table row. That works because FlagBoxes returns a
    // span over a static array; a table built anew for each call would leave the references
    // dangling.
    for (const FlagBox& flagBox : FlagBoxes()) {
        OnClick(this->*flagBox.box, [this, &flagBox] { FlagBoxClick(flagBox); });
    }
    OnClick(AboutBtn, &TMainForm::AboutBtnClick);
    OnClick(btnSaveAndAutoUpdate, &TMainForm::btnSaveAndAutoUpdateClick);
    OnClick(RevisionBtn, &TMainForm::RevisionBtnClick);
    FormCreate();
}

void TMainForm::FormCreate() {
    // Setting a box or radio button below can raise its click handler, which returns early while
    // this is true. Otherwise a stored FSkipGUI would bring up the message of ExplainTheWayBack
    // during construction.
    FLoading = true;
    TrolvikDirLbl.SetCaption(FUpdater.FTrolvikDir);
    // Comparing with inverted negates the flag only where the row asks for it. DisplayChangeLogCB
    // is inverted: FSkipChangeLog true gives true != true, an unticked box, and false gives a
    // ticked one.
    for (const FlagBox& flagBox : FlagBoxes()) {
        (this->*flagBox.box).SetChecked(FUpdater.*flagBox.flag != flagBox.inverted);
    }
    // The box reports a change only when its state changes; the caption must follow it anyway.
    ShowDefaultButtonCaption();
    // Any source other than rsLastNightly is shown as the public server. Showing it does not
    // rewrite the setting, because FLoading is still true.
    if (FUpdater.FRevisionLookupSource == rsLastNightly) {
        RevisionLastNightlyRB.SetChecked(true);
    } else {
        RevisionCoopPublicServerRB.SetChecked(true);
    }
    SetCaption(Application::Title());
    ShowPinnedRevision();
    // Has to come after the last SetChecked; from here on clicks reach the updater.
    FLoading = false;
}

// The toolkit has centred the window on the screen by then, as it does with every showing.
void TMainForm::FormShow() {
    // Puts the focus on the next useful step: the default button when the game is found in the
    // chosen directory, else the button that picks a directory.
    if (FUpdater.IsTrolvikInstalled()) {
        btnSaveAndAutoUpdate.SetFocus();
    } else {
        BrowseBtn.SetFocus();
    }
}

void TMainForm::BrowseBtnClick() {
    const std::string directory =
        DirectoryPart(OpenFileDialog(TrolvikDirLbl.Caption(), "trolvik.exe"));
    // An empty result leaves the setting and the label as they were. Otherwise both change
    // together, since the update run reads the setting and not the label.
    if (!directory.empty()) {
        FUpdater.FTrolvikDir = directory;
        TrolvikDirLbl.SetCaption(directory);
    }
}

void TMainForm::RevisionLastNightlyRBClick() {
    if (!FLoading) {
        FUpdater.FRevisionLookupSource = rsLastNightly;
    }
}

void TMainForm::RevisionCoopPublicServerRBClick() {
    if (!FLoading) {
        FUpdater.FRevisionLookupSource = rsCoopPublicServer;
    }
}

std::span<const TMainForm::FlagBox> TMainForm::FlagBoxes() {
    // One row ties a box to its flag for loading in FormCreate, for storing in FlagBoxClick and
    // for attaching the handler in the constructor. A further option needs its row here as well as
    // its control row and its member.
    static constexpr auto kFlagBoxes = std::to_array<FlagBox>({
        {&TMainForm::CheckForNewUpdaterVersionsCB, &TUpdater::FCheckForSelfUpdates, false, nullptr},
        {&TMainForm::AskBeforeUpdatingCB, &TUpdater::FAskBeforeUpdate, false, nullptr},
        {&TMainForm::AskCB, &TUpdater::FAskBeforeOverwrite, false, nullptr},
        {&TMainForm::AutoClearZipCacheCB, &TUpdater::FAutoClearZipCache, false, nullptr},
        {&TMainForm::DisplayChangeLogCB, &TUpdater::FSkipChangeLog, true, nullptr},
        {&TMainForm::StartTrolvikCB, &TUpdater::FShouldTrolvikBeStarted, false,
         &TMainForm::ShowDefaultButtonCaption},
        {&TMainForm::SkipGUICB, &TUpdater::FSkipGUI, false, &TMainForm::ExplainTheWayBack},
    });
    return kFlagBoxes;
}

// While the form loads the settings into the boxes, nothing follows the boxes back.
void TMainForm::FlagBoxClick(const FlagBox& flagBox) {
    if (FLoading) {
        return;
    }
    // The hook runs before the flag is written, so it must ask the box for the new state; the flag
    // still holds the old one.
    if (flagBox.beforeChange != nullptr) {
        (this->*flagBox.beforeChange)();
    }
    // The same comparison as in FormCreate, the other way round: ticking DisplayChangeLogCB gives
    // true != true, so FSkipChangeLog becomes false.
    FUpdater.*flagBox.flag = (this->*flagBox.box).Checked() != flagBox.inverted;
}

void TMainForm::ShowDefaultButtonCaption() {
    btnSaveAndAutoUpdate.SetCaption(StartTrolvikCB.Checked() ? UpdateAndPlayCaption
                                                             : UpdateCaption);
}

void TMainForm::ExplainTheWayBack() {
    // Only ticking the box brings the message; unticking it passes silently.
    if (SkipGUICB.Checked()) {
        ShowMessage("To show this dialog again, remove or edit: \"" + FUpdater.FConfPath +
                    "\". Or use the command line option /noauto to force this window to be shown "
                    "no matter what the config file says.");
    }
}

void TMainForm::ShowPinnedRevision() {
    // A pin of 988 reads "Stays at r988". The label does not follow the setting by itself, so this
    // has to be called again after each change of the pin.
    PinnedRevisionLbl.SetCaption(FUpdater.FPinnedRevision.has_value()
                                     ? "Stays at r" + text::FromInteger(*FUpdater.FPinnedRevision)
                                     : "Follows the latest");
}

// The choice is a setting like the others; the update run that follows brings the game there.
void TMainForm::RevisionBtnClick() {
    // StateOf takes a snapshot of the updater for the dialog, and the dialog answers with a
    // request. The pin is changed here, not in the dialog.
    const RevisionRequest request = TRevisionForm::Choose(TRevisionForm::StateOf(FUpdater));
    switch (request.kind) {
    case RevisionRequest::Kind::Nothing:
        // Leaves the pin alone and starts no update.
        return;
    case RevisionRequest::Kind::StayAt:
        FUpdater.FPinnedRevision = request.revision;
        break;
    case RevisionRequest::Kind::FollowLatest:
        FUpdater.FPinnedRevision.reset();
        break;
    case RevisionRequest::Kind::CheckFiles:
        // Returns instead of breaking out of the switch: the pin has not changed, so neither the
        // label nor an update run has to follow.
        CheckGameFiles();
        return;
    }
    ShowPinnedRevision();
    // Takes the path of the default button, so the check for a new updater and the question about
    // installing come first here too. If the user declines to install, the new pin stays set.
    btnSaveAndAutoUpdateClick();
}

// Over the configuration window, which stays: the check changes no setting. A download cancelled
// on the way ends only the check.
void TMainForm::CheckGameFiles() {
    try {
        FUpdater.CheckGameFiles();
    } catch (const EQuitException&) {
        // Dropped here, whereas btnSaveAndAutoUpdateClick and RunUpdate answer the same exception
        // with Application::Terminate.
        return;
    } catch (const std::exception& error) {
        Application::ShowException(error);
    }
}

// A member like every click handler of the form, which OnClick takes.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void TMainForm::AboutBtnClick() {
    TAboutForm::ShowAbout(FUpdater.Servers());
}

bool TMainForm::UserWantsInstall() const {
    // Only mrYes counts as consent; any other result of the message box means no.
    return MessageDlg("trolvik.exe does not exist in the selected Trolvik directory. \r\n\r\n"
                      "Do you wish to install (unzip) to \"" +
                          FUpdater.FTrolvikDir + "/\"?",
                      MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No}, 0) == mrYes;
}

void TMainForm::btnSaveAndAutoUpdateClick() {
    try {
        // Comes before the game is looked at, so that a user who quits at this point is not asked
        // about installing first.
        FUpdater.CheckForNewUpdaterVersion();
    } catch (const EQuitException&) {
        Application::Terminate();
        // Keeps the update below from starting once the program has been told to end.
        return;
    }
    // Becomes true only when no game is installed and the user has agreed to install it; an
    // existing installation is updated without force.
    bool force = false;
    if (!FUpdater.IsTrolvikInstalled()) {
        if (!UserWantsInstall()) {
            return;
        }
        force = true;
    }
    RunUpdate(force);
}

// A failed run would otherwise leave a hidden window and a program that runs on with nothing to
// show: after the error report the window comes back.
void TMainForm::RunUpdate(bool force) {
    try {
        Hide();
        FUpdater.AutoUpdate(force);
        // Read after the run: when the game was to be started this window is done and closes, else
        // it comes back for further changes.
        if (FUpdater.FShouldTrolvikBeStarted) {
            Close();
        } else {
            Show();
        }
    } catch (const EQuitException&) {
        // No Show here, unlike after other exceptions: the program is ending, so the window stays
        // hidden.
        Application::Terminate();
    } catch (const std::exception& error) {
        Application::ShowException(error);
        Show();
    }
}
