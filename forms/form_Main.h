#pragma once

#include "ui/form.h"

#include <span>

class TUpdater;

// The configuration window, the program's main window in the interactive mode. Every change goes
// straight into the settings of the updater it is given; its default button starts an update run.
class TMainForm : public ui::Form {
public:
    explicit TMainForm(TUpdater& updater);

private:
    void FormCreate();
    void FormShow();

    // A check box that shows one flag of the updater, or the opposite of it when inverted.
    struct FlagBox {
        ui::CheckBox TMainForm::*box;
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
    void RevisionBtnClick();

    void ShowDefaultButtonCaption();
    void ShowPinnedRevision();
    [[nodiscard]] bool UserWantsInstall() const;
    void RunUpdate(bool force);
    void CheckGameFiles();

    TUpdater& FUpdater;
    ui::Label TrolvikDirLbl;
    ui::Button BrowseBtn;
    ui::RadioButton RevisionLastNightlyRB;
    ui::RadioButton RevisionCoopPublicServerRB;
    ui::CheckBox CheckForNewUpdaterVersionsCB;
    ui::CheckBox AskBeforeUpdatingCB;
    ui::CheckBox AskCB;
    ui::CheckBox AutoClearZipCacheCB;
    ui::CheckBox DisplayChangeLogCB;
    ui::CheckBox StartTrolvikCB;
    ui::CheckBox SkipGUICB;
    ui::Button AboutBtn;
    ui::Button btnSaveAndAutoUpdate;
    ui::Label PinnedRevisionLbl;
    ui::Button RevisionBtn;

    bool FLoading = false;
};
