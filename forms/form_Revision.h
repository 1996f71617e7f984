#pragma once

#include "ui/form.h"
#include "updater/install_history.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TUpdater;

// What the player asked for in the revision window.
struct RevisionRequest {
    enum class Kind {
        Nothing,      // closed
        StayAt,       // install revision and keep the game there
        FollowLatest, // clear the pin and update to the latest
        CheckFiles,   // compare the game with the package of its revision
    };
    Kind kind = Kind::Nothing;
    std::int32_t revision = -1;
};

// The window where the player goes back to a revision that worked and stays there, follows the
// latest revision again, or has the game files checked. It offers the revisions installed before
// and the cached packages, and takes any number typed in.
class TRevisionForm : public ui::Form {
public:
    // What the window shows.
    struct State {
        std::int32_t installedRevision = -1; // -1: trolvik.exe says none
        std::optional<std::int32_t> pinnedRevision{};
        std::string sourceName{};
        std::vector<RevisionChoice> choices{};   // newest first; the first few are offered
        std::optional<std::int32_t> suggested{}; // typed in already: the way back
    };

    // The state of the updater's game directory and settings.
    static State StateOf(const TUpdater& updater);
    static RevisionRequest Choose(const State& state);

    static constexpr std::size_t kOfferedChoices = 6;

private:
    explicit TRevisionForm(const State& state);

    void FormShow();
    void ChoiceClick(std::size_t index);
    void StayBtnClick();
    void FollowBtnClick();
    void CheckBtnClick();

    ui::Label InstalledLbl;
    ui::Label PinnedLbl;
    std::array<ui::RadioButton, kOfferedChoices> ChoiceRBs;
    ui::Edit RevisionEdit;
    ui::Button StayBtn;
    ui::Button FollowBtn;
    ui::Button CheckBtn;

    std::vector<RevisionChoice> FChoices;
    RevisionRequest FRequest;
};
