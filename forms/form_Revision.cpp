/*
 * Lets the user pick a revision to stay at, go back to following the latest, or ask for a check of
 * the game files. StateOf gathers what the dialog shows from the updater, and Choose runs the
 * dialog on that snapshot. The radio buttons merely fill the edit field; the Stay, Follow and
 * Check buttons store a request in FRequest and end the dialog with mrOk. Nothing here changes the
 * updater, so the caller has to act on the returned request.
 */
#include "forms/form_Revision.h"

#include "lookup/unit_RevisionLookup.h"
#include "platform/text_rules.h"
#include "ui/dialogs.h"
#include "updater/revision_source.h"
#include "updater/unit_Updater.h"

#include <array>

using namespace ui;

namespace {

constexpr FormLayout Layout{
    .caption = "Revision of Trolvik",
    .client = {520, 286},
    .border = BorderStyle::Dialog,
    .titleBarButtons = true,
};

constexpr FontSpec Bold{.bold = true};

// Places the buttons 23 pixels apart: index 0 at 81, index 5 at 81 + 115 = 196, which ends at 213,
// above Label2 at 228. Only index 0 opens a group, so all six exclude one another.
constexpr ControlRow ChoiceRow(std::string_view name, int index) {
    return {.kind = ControlKind::RadioButton,
            .name = name,
            .bounds = {24, 81 + 23 * index, 440, 17},
            .options = index == 0 ? option::GroupStart : 0U};
}

// Rows in tab order, top to bottom.
constexpr auto Controls = std::to_array<ControlRow>({
    {.kind = ControlKind::Label, .name = "InstalledLbl", .bounds = {8, 8, 504, 13}},
    {.kind = ControlKind::Label, .name = "PinnedLbl", .bounds = {8, 27, 504, 13}},
    {.kind = ControlKind::Label,
     .name = "Label1",
     .bounds = {8, 60, 0, 0},
     .caption = "&Known revisions:",
     .options = option::AutoSize | option::AccessKey,
     .font = Bold},
    ChoiceRow("ChoiceRB1", 0),
    ChoiceRow("ChoiceRB2", 1),
    ChoiceRow("ChoiceRB3", 2),
    ChoiceRow("ChoiceRB4", 3),
    ChoiceRow("ChoiceRB5", 4),
    ChoiceRow("ChoiceRB6", 5),
    {.kind = ControlKind::Label,
     .name = "Label2",
     .bounds = {8, 228, 0, 0},
     .caption = "&Revision:",
     .options = option::AutoSize | option::AccessKey,
     .font = Bold},
    {.kind = ControlKind::Edit,
     .name = "RevisionEdit",
     .bounds = {80, 224, 80, 21},
     .colour = Colour::White},
    {.kind = ControlKind::Button,
     .name = "StayBtn",
     .bounds = {8, 253, 130, 25},
     .caption = "&Install and stay at it",
     .options = option::Default,
     .font = Bold},
    {.kind = ControlKind::Button,
     .name = "FollowBtn",
     .bounds = {144, 253, 150, 25},
     .caption = "&Follow the latest again"},
    {.kind = ControlKind::Button,
     .name = "CheckBtn",
     .bounds = {300, 253, 130, 25},
     .caption = "C&heck the game files"},
    {.kind = ControlKind::Button,
     .name = "CloseBtn",
     .bounds = {437, 253, 75, 25},
     .caption = "Close",
     .options = option::Cancel,
     .modalResult = mrCancel},
});

std::string RevisionText(std::int32_t revision) {
    std::string shown = "r";
    return shown.append(text::FromInteger(revision));
}

} // namespace

TRevisionForm::State TRevisionForm::StateOf(const TUpdater& updater) {
    // Read once and used for the label, the choices and the suggestion, so that the three agree.
    // The constructor takes -1 to mean that no revision could be read.
    const std::int32_t installed = GetLocalRevision(updater.FTrolvikDir);
    const std::vector<InstallHistoryEntry> history = updater.GetInstallHistory();
    return {.installedRevision = installed,
            .pinnedRevision = updater.FPinnedRevision,
            .sourceName = GetRevisionSourceName(updater.FRevisionLookupSource),
            .choices = RevisionChoices(history, updater.GetCachedRevisions(), installed),
            .suggested = RevisionInstalledBefore(history, installed)};
}

TRevisionForm::TRevisionForm(const State& state)
    : Form(Layout, Controls), InstalledLbl(Find<Label>("InstalledLbl")),
      PinnedLbl(Find<Label>("PinnedLbl")), ChoiceRBs{Find<RadioButton>("ChoiceRB1"),
                                                     Find<RadioButton>("ChoiceRB2"),
                                                     Find<RadioButton>("ChoiceRB3"),
                                                     Find<RadioButton>("ChoiceRB4"),
                                                     Find<RadioButton>("ChoiceRB5"),
                                                     Find<RadioButton>("ChoiceRB6")},
      RevisionEdit(Find<Edit>("RevisionEdit")), StayBtn(Find<Button>("StayBtn")),
      FollowBtn(Find<Button>("FollowBtn")), CheckBtn(Find<Button>("CheckBtn")),
      FChoices(state.choices) {
    InstalledLbl.SetCaption("Installed now: " + (state.installedRevision == -1
                                                     ? std::string("no revision that can be read")
                                                     : RevisionText(state.installedRevision)));
    PinnedLbl.SetCaption(state.pinnedRevision.has_value()
                             ? "Updates keep Trolvik at " + RevisionText(*state.pinnedRevision) +
                                   ", whatever \"" + state.sourceName + "\" offers."
                             : "Updates follow the latest revision of \"" + state.sourceName +
                                   "\".");
    // Cuts a longer list to kOfferedChoices. Without the min, resize would pad a shorter list with
    // blank entries that would then be offered.
    FChoices.resize(std::min(FChoices.size(), kOfferedChoices));
    for (std::size_t index = 0; index < ChoiceRBs.size(); ++index) {
        if (index < FChoices.size()) {
            ChoiceRBs[index].SetCaption(FChoices[index].description);
            // index is captured by value, since the loop variable is gone by the time of a click.
            // It stays within FChoices because the list has already been cut to its final length.
            OnClick(ChoiceRBs[index], [this, index] { ChoiceClick(index); });
        } else {
            // Buttons without an entry are hidden: with two choices, ChoiceRB3 to ChoiceRB6
            // disappear.
            ChoiceRBs[index].SetVisible(false);
        }
    }
    // The suggestion wins over the pin: with 985 suggested and 988 pinned the field starts with
    // 985. With neither, it stays empty.
    if (const auto typed = state.suggested.has_value() ? state.suggested : state.pinnedRevision) {
        RevisionEdit.SetCaption(text::FromInteger(*typed));
    }
    // Without a pin the updates already follow the latest, so there is nothing to go back to.
    FollowBtn.SetEnabled(state.pinnedRevision.has_value());
    OnShow(&TRevisionForm::FormShow);
    OnClick(StayBtn, &TRevisionForm::StayBtnClick);
    OnClick(FollowBtn, &TRevisionForm::FollowBtnClick);
    OnClick(CheckBtn, &TRevisionForm::CheckBtnClick);
}

// Enter installs what the field holds; the first choice, earlier in the tab order, would have the
// focus otherwise.
void TRevisionForm::FormShow() {
    StayBtn.SetFocus();
}

void TRevisionForm::ChoiceClick(std::size_t index) {
    // StayBtnClick reads the field alone, so a number typed after this click replaces the choice.
    RevisionEdit.SetCaption(text::FromInteger(FChoices[index].revision));
}

void TRevisionForm::StayBtnClick() {
    const std::optional<std::int32_t> revision =
        text::TryToInteger(text::Trim(RevisionEdit.Caption()));
    // Spaces around the number have been trimmed off. Text that is not an integer, zero and
    // negative numbers end up here, and the dialog stays open because no modal result is set.
    if (!revision.has_value() || *revision < 1) {
        ShowMessage("Type the number of a revision, such as 988.");
        RevisionEdit.SetFocus();
        return;
    }
    // Stored before the modal result is set, because Choose reads FRequest once ShowModal has
    // returned mrOk.
    FRequest = {.kind = RevisionRequest::Kind::StayAt, .revision = *revision};
    SetModalResult(mrOk);
}

void TRevisionForm::FollowBtnClick() {
    FRequest = {.kind = RevisionRequest::Kind::FollowLatest};
    SetModalResult(mrOk);
}

void TRevisionForm::CheckBtnClick() {
    FRequest = {.kind = RevisionRequest::Kind::CheckFiles};
    SetModalResult(mrOk);
}

RevisionRequest TRevisionForm::Choose(const State& state) {
    TRevisionForm form(state);
    // Any result but mrOk, such as the mrCancel of CloseBtn, gives a default request. FRequest is
    // copied out while form still exists.
    return form.ShowModal() == mrOk ? form.FRequest : RevisionRequest{};
}
