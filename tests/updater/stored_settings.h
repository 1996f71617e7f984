#pragma once

#include "updater/unit_Updater.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The ten stored settings of an updater, compared as one value.
struct StoredSettings {
    std::string TrolvikDir;
    bool CheckForSelfUpdates = false;
    bool AskBeforeOverwrite = false;
    bool AutoClearZipCache = false;
    bool SkipGUI = false;
    bool SkipChangeLog = false;
    bool AskBeforeUpdate = false;
    bool ShouldTrolvikBeStarted = false;
    TRevisionSource RevisionLookupSource = rsLastNightly;
    std::optional<std::int32_t> PinnedRevision;

    bool operator==(const StoredSettings&) const = default;
};

StoredSettings StoredSettingsOf(const TUpdater& updater);
// The settings of a program started in directory without a settings file.
StoredSettings DefaultSettings(const std::string& directory);
void PrintTo(const StoredSettings& settings, std::ostream* out);
