#pragma once

#include "platform/form.h"

#include <span>

class TUpdater;

// The configuration window, the program's main window in the interactive mode. Every change goes
// straight into the settings of the updater it is given; its default button starts an update run.
class TMainForm : public platform::Form {
public:
    explicit TMainForm(TUpdater& updater);

private:
    void FormCreate();
    void FormShow();

    // A check box that shows one flag of the updater, or the opposite of it when inverted.
    struct FlagBox {
        platform::CheckBox TMainForm::*box;
        bool TUpdater::*flag;
        bool inverted;
        // What else a click does, before the flag follows the box; nullptr for nothing.
        void (TMainForm::*beforeChange)();
    };
    static std::span<const FlagBox> FlagBoxes();

    void BrowseBtnClick();
    void RevisionLastNightlyRBClick();
    void RevisionCoopPublicServerRBClick();
    void FlagBoxClick(const FlagBox& flagBox);
    void ExplainTheWayBack();
    void AboutBtnClick();
    void btnSaveAndAutoUpdateClick();

    void ShowDefaultButtonCaption();
    [[nodiscard]] bool UserWantsInstall() const;
    void RunUpdate(bool force);

    TUpdater& FUpdater;
    platform::Label TrolvikDirLbl;
    platform::Button BrowseBtn;
    platform::RadioButton RevisionLastNightlyRB;
    platform::RadioButton RevisionCoopPublicServerRB;
    platform::CheckBox CheckForNewUpdaterVersionsCB;
    platform::CheckBox AskBeforeUpdatingCB;
    platform::CheckBox AskCB;
    platform::CheckBox AutoClearZipCacheCB;
    platform::CheckBox DisplayChangeLogCB;
    platform::CheckBox StartTrolvikCB;
    platform::CheckBox SkipGUICB;
    platform::Button AboutBtn;
    platform::Button btnSaveAndAutoUpdate;

    bool FLoading = false;
};
