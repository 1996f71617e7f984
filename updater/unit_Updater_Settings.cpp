#include "updater/unit_Updater.h"

#include "platform/ini_file.h"
#include "platform/text_rules.h"

namespace {

TRevisionSource RevisionSourceFromInteger(std::int32_t value) {
    return value == 0 ? rsLastNightly : rsCoopPublicServer;
}

} // namespace

void TUpdater::LoadSettings() {
    const platform::IniFile ini(FConfPath);
    FTrolvikDir = ini.ReadString("Paths", "TrolvikDir", FTrolvikDir);
    FCheckForSelfUpdates = ini.ReadBool("SelfUpdate", "CheckForSelfUpdates", FCheckForSelfUpdates);
    FAskBeforeOverwrite = ini.ReadBool("Other", "AskBeforeOverwrite", FAskBeforeOverwrite);
    FAutoClearZipCache = ini.ReadBool("Other", "AutoClearZipCache", FAutoClearZipCache);
    FSkipGUI = ini.ReadBool("Other", "SkipGUI", FSkipGUI);
    FSkipChangeLog = ini.ReadBool("Other", "SkipChangeLog", FSkipChangeLog);
    FAskBeforeUpdate = ini.ReadBool("Other", "AlwaysUpdateTrolvikWhenPossible", FAskBeforeUpdate);
    FShouldTrolvikBeStarted =
        ini.ReadBool("Other", "ShouldTrolvikBeStarted", FShouldTrolvikBeStarted);
    FRevisionLookupSource = RevisionSourceFromInteger(
        ini.ReadInteger("Revision", "RevisionLookupSource", FRevisionLookupSource));
}

void TUpdater::SaveSettings() const {
    platform::IniFile ini(FConfPath);
    ini.WriteString("Paths", "TrolvikDir", FTrolvikDir);
    ini.WriteBool("SelfUpdate", "CheckForSelfUpdates", FCheckForSelfUpdates);
    // Older versions kept a key of this name; nothing reads it any more.
    ini.DeleteKey("SelfUpdate", "CheckForUpdates");
    ini.WriteBool("Other", "AskBeforeOverwrite", FAskBeforeOverwrite);
    ini.WriteBool("Other", "AutoClearZipCache", FAutoClearZipCache);
    ini.WriteBool("Other", "SkipGUI", FSkipGUI);
    ini.WriteBool("Other", "SkipChangeLog", FSkipChangeLog);
    ini.WriteBool("Other", "ShouldTrolvikBeStarted", FShouldTrolvikBeStarted);
    ini.WriteBool("Other", "AlwaysUpdateTrolvikWhenPossible", FAskBeforeUpdate);
    ini.WriteInteger("Revision", "RevisionLookupSource", FRevisionLookupSource);
}

void TUpdater::LogSettings(TRunLog& log) const {
    log.emplace_back("** Logging Settings BEGIN **");
    log.push_back("ConfPath = " + FConfPath);
    log.push_back("TrolvikDir = " + FTrolvikDir);
    log.push_back("CheckForUpdaterUpdates = " + text::FromBoolean(FCheckForSelfUpdates));
    log.push_back("AskBeforeOverwrite = " + text::FromBoolean(FAskBeforeOverwrite));
    // A digit, unlike the other flags: the block keeps the format that existing logs have.
    log.push_back("AutoClearZipCache = " + text::FromInteger(FAutoClearZipCache ? 1 : 0));
    log.push_back("SkipConfigurationWindow = " + text::FromBoolean(FSkipGUI));
    log.push_back("SkipChangeLog = " + text::FromBoolean(FSkipChangeLog));
    log.push_back("AskBeforeUpdateNightly = " + text::FromBoolean(FAskBeforeUpdate));
    log.push_back("ShouldTrolvikBeStarted = " + text::FromBoolean(FShouldTrolvikBeStarted));
    log.push_back("RevisionLookupSource = " + text::FromInteger(FRevisionLookupSource));
    // The line break inside the item leaves an empty line after the block in the saved log.
    log.emplace_back("** Logging Settings END **\r\n");
}
