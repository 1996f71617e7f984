/*
 * Gathers an updater's settings into one comparable value, supplies the value expected without a
 * settings file, and prints such values when a comparison fails.
 */
#include "tests/updater/stored_settings.h"

StoredSettings StoredSettingsOf(const TUpdater& updater) {
    // A setting added to StoredSettings has to be added here and in DefaultSettings too; left out
    // of both, it would compare as equal whatever the updater holds.
    return {
        .TrolvikDir = updater.FTrolvikDir,
        .CheckForSelfUpdates = updater.FCheckForSelfUpdates,
        .AskBeforeOverwrite = updater.FAskBeforeOverwrite,
        .AutoClearZipCache = updater.FAutoClearZipCache,
        .SkipGUI = updater.FSkipGUI,
        .SkipChangeLog = updater.FSkipChangeLog,
        .AskBeforeUpdate = updater.FAskBeforeUpdate,
        .ShouldTrolvikBeStarted = updater.FShouldTrolvikBeStarted,
        .RevisionLookupSource = updater.FRevisionLookupSource,
        .PinnedRevision = updater.FPinnedRevision,
    };
}

StoredSettings DefaultSettings(const std::string& directory) {
    // Spelled out in full because the initialisers in the struct are not the program's defaults:
    // CheckForSelfUpdates, for one, is false there and true here.
    return {
        .TrolvikDir = directory,
        .CheckForSelfUpdates = true,
        .AskBeforeOverwrite = false,
        .AutoClearZipCache = true,
        .SkipGUI = false,
        .SkipChangeLog = false,
        .AskBeforeUpdate = true,
        .ShouldTrolvikBeStarted = true,
        .RevisionLookupSource = rsLastNightly,
        .PinnedRevision = std::nullopt,
    };
}

// Prints the directory's length as well, since a cut value is hard to tell by eye. A missing pin
// prints as 0.
void PrintTo(const StoredSettings& settings, std::ostream* out) {
    *out << "{TrolvikDir=\"" << settings.TrolvikDir << "\" (" << settings.TrolvikDir.size()
         << " chars), CheckForSelfUpdates=" << settings.CheckForSelfUpdates
         << ", AskBeforeOverwrite=" << settings.AskBeforeOverwrite
         << ", AutoClearZipCache=" << settings.AutoClearZipCache << ", SkipGUI=" << settings.SkipGUI
         << ", SkipChangeLog=" << settings.SkipChangeLog
         << ", AskBeforeUpdate=" << settings.AskBeforeUpdate
         << ", ShouldTrolvikBeStarted=" << settings.ShouldTrolvikBeStarted
         << ", RevisionLookupSource=" << static_cast<int>(settings.RevisionLookupSource)
         << ", PinnedRevision=" << settings.PinnedRevision.value_or(0) << "}";
}
