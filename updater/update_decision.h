#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether a run brings the game to another revision, decided from facts gathered before: no file,
// network or window is reached here, so that every case can be tried without them.

// What the run knows before it decides.
struct UpdateFacts {
    bool forceUpdate = false;
    // What the source's revision document says; -1 when it says so.
    std::int32_t offeredRevision = -1;
    // The revision the game stays at whatever the source offers.
    std::optional<std::int32_t> pinnedRevision{};
    std::string sourceName{};
    // What trolvik.exe says, -1 when it cannot be read; nothing when it was not read (a forced
    // run does not look).
    std::optional<std::int32_t> installedRevision{};
    // The record of an unpacking that did not finish: the revision installed before it, -1 when
    // that is not known.
    std::optional<std::int32_t> unfinishedInstallBefore{};
    bool askBeforeUpdate = true;
    // Named in the warning that the installed revision cannot be read.
    std::string trolvikDir{};
    std::string confPath{};
};

enum class UpdateAction {
    Nothing,
    Update, // Update(target, force)
    Quit,   // EQuitException "Upgrade aborted"
};

// What the run does once the question, if any, is answered, and what it logs before it does.
struct UpdateStep {
    std::vector<std::string> log{};
    UpdateAction action = UpdateAction::Nothing;
    bool force = false;
    // The answer's "Don't ask next time" becomes the setting: FAskBeforeUpdate := not ticked.
    bool takeSkipNextTime = false;

    bool operator==(const UpdateStep&) const = default;
};

enum class UpdateQuestionKind {
    None,
    UnreadableRevision, // Abort or Ignore
    Update,             // the up-, down- or reinstall question, Yes or No
};

struct UpdateDecision {
    std::int32_t targetRevision = -1;
    // FInstalledRevision for the rest of the run.
    std::int32_t installedRevision = -1;
    // Logged before the question, or before the step when there is none.
    std::vector<std::string> log{};
    UpdateQuestionKind question = UpdateQuestionKind::None;
    std::string message{};
    std::string caption{}; // of the update question
    // Follows when there is no question, after Yes, or after Abort.
    UpdateStep step{};
    // Follows after No, after Ignore, or after the question is closed another way.
    UpdateStep afterNo{};
};

// The decision of a run that has logged "procedure CheckForUpdates" and its ForceUpdate.
[[nodiscard]] UpdateDecision DecideUpdate(const UpdateFacts& facts);
