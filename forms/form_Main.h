#pragma once

#include "platform/form.h"

class TUpdater;

// The configuration window, the program's main window in the interactive mode. Every change goes
// straight into the settings of the updater it is given; its default button starts an update run.
class TMainForm : public platform::Form {
public:
    explicit TMainForm(TUpdater& updater);

private:
    void FormCreate();
    void FormShow();

    void BrowseBtnClick();
    void RevisionLastNightlyRBClick();
    void RevisionCoopPublicServerRBClick();
    void CheckForNewUpdaterVersionsCBClick();
    void AskBeforeUpdatingCBClick();
    void AskCBClick();
    void AutoClearZipCacheCBClick();
    void DisplayChangeLogCBClick();
    void StartTrolvikCBClick();
    void SkipGUICBClick();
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
