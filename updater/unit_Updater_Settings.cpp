#include "updater/unit_Updater.h"

#include "platform/ini_file.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {

// How the settings block of the run log shows a flag.
enum class FlagShown { AsWord, AsDigit };

// One stored setting: where the settings file keeps it, which field holds it, and how the run log
// names and shows it. A field's default is its initial value in TUpdater, which every read keeps
// when the file does not say otherwise.
struct SettingRow {
    std::string_view section;
    std::string_view key;
    std::variant<std::string TUpdater::*, bool TUpdater::*, TRevisionSource TUpdater::*,
                 std::optional<std::int32_t> TUpdater::*>
        field;
    std::string_view logName;
    FlagShown shown = FlagShown::AsWord;
    // Where the setting comes in the save; the file keeps new keys in the order they were written.
    int savePosition = 0;
    // The key of older versions that this one replaces; removed when the setting is saved.
    std::string_view replacedKey{};
};

// In the order of the settings block.
constexpr std::array<SettingRow, 10> kSettings{{
    {.section = "Paths",
     .key = "TrolvikDir",
     .field = &TUpdater::FTrolvikDir,
     .logName = "TrolvikDir",
     .savePosition = 0},
    {.section = "SelfUpdate",
     .key = "CheckForSelfUpdates",
     .field = &TUpdater::FCheckForSelfUpdates,
     .logName = "CheckForUpdaterUpdates",
     .savePosition = 1,
     .replacedKey = "CheckForUpdates"},
    {.section = "Other",
     .key = "AskBeforeOverwrite",
     .field = &TUpdater::FAskBeforeOverwrite,
     .logName = "AskBeforeOverwrite",
     .savePosition = 2},
    // A digit, unlike the other flags: the block keeps the format that existing logs have.
    {.section = "Other",
     .key = "AutoClearZipCache",
     .field = &TUpdater::FAutoClearZipCache,
     .logName = "AutoClearZipCache",
     .shown = FlagShown::AsDigit,
     .savePosition = 3},
    {.section = "Other",
     .key = "SkipGUI",
     .field = &TUpdater::FSkipGUI,
     .logName = "SkipConfigurationWindow",
     .savePosition = 4},
    {.section = "Other",
     .key = "SkipChangeLog",
     .field = &TUpdater::FSkipChangeLog,
     .logName = "SkipChangeLog",
     .savePosition = 5},
    // The key's name says the opposite of what it holds: 1 means ask before updating.
    {.section = "Other",
     .key = "AlwaysUpdateTrolvikWhenPossible",
     .field = &TUpdater::FAskBeforeUpdate,
     .logName = "AskBeforeUpdateNightly",
     .savePosition = 7},
    {.section = "Other",
     .key = "ShouldTrolvikBeStarted",
     .field = &TUpdater::FShouldTrolvikBeStarted,
     .logName = "ShouldTrolvikBeStarted",
     .savePosition = 6},
    {.section = "Revision",
     .key = "RevisionLookupSource",
     .field = &TUpdater::FRevisionLookupSource,
     .logName = "RevisionLookupSource",
     .savePosition = 8},
    // Absent from the files and run logs of every run that follows the latest revision.
    {.section = "Revision",
     .key = "PinnedRevision",
     .field = &TUpdater::FPinnedRevision,
     .logName = "PinnedRevision",
     .savePosition = 9},
}};

TRevisionSource RevisionSourceFromInteger(std::int32_t value) {
    return value == 0 ? rsLastNightly : rsCoopPublicServer;
}

// Only a revision pins: an empty value, text that is no number, or a number below 1 leaves none.
std::optional<std::int32_t> PinFromText(const std::string& value) {
    const std::optional<std::int32_t> revision = text::TryToInteger(value);
    return revision.has_value() && *revision > 0 ? revision : std::nullopt;
}

void Load(const platform::IniFile& ini, const SettingRow& row, TUpdater& updater) {
    const std::string section(row.section);
    const std::string key(row.key);
    std::visit(
        [&](auto field) {
            auto& value = updater.*field;
            using Value = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                value = ini.ReadString(section, key, value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                value = ini.ReadBool(section, key, value);
            } else if constexpr (std::is_same_v<Value, TRevisionSource>) {
                value = RevisionSourceFromInteger(ini.ReadInteger(section, key, value));
            } else {
                value = PinFromText(ini.ReadString(section, key, {}));
            }
        },
        row.field);
}

void Save(platform::IniFile& ini, const SettingRow& row, const TUpdater& updater) {
    const std::string section(row.section);
    const std::string key(row.key);
    std::visit(
        [&](auto field) {
            const auto& value = updater.*field;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                ini.WriteString(section, key, value);
            } else if constexpr (std::is_same_v<Value, bool>) {
                ini.WriteBool(section, key, value);
            } else if constexpr (std::is_same_v<Value, TRevisionSource>) {
                ini.WriteInteger(section, key, value);
            } else if (value.has_value()) {
                ini.WriteInteger(section, key, *value);
            } else {
                ini.DeleteKey(section, key);
            }
        },
        row.field);
    if (!row.replacedKey.empty()) {
        ini.DeleteKey(section, std::string(row.replacedKey));
    }
}

// Nothing for a setting that is not set and not shown then.
std::optional<std::string> Shown(const SettingRow& row, const TUpdater& updater) {
    return std::visit(
        [&](auto field) -> std::optional<std::string> {
            const auto& value = updater.*field;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<Value, bool>) {
                return row.shown == FlagShown::AsDigit ? text::FromInteger(value ? 1 : 0)
                                                       : text::FromBoolean(value);
            } else if constexpr (std::is_same_v<Value, TRevisionSource>) {
                return text::FromInteger(value);
            } else if (value.has_value()) {
                return text::FromInteger(*value);
            } else {
                return std::nullopt;
            }
        },
        row.field);
}

} // namespace

void TUpdater::LoadSettings() {
    const platform::IniFile ini(FConfPath);
    for (const SettingRow& row : kSettings) {
        Load(ini, row, *this);
    }
}

void TUpdater::SaveSettings() const {
    std::array<const SettingRow*, kSettings.size()> saveOrder{};
    std::ranges::transform(kSettings, saveOrder.begin(),
                           [](const SettingRow& row) { return &row; });
    std::ranges::sort(saveOrder, {}, [](const SettingRow* row) { return row->savePosition; });
    platform::IniFile ini(FConfPath);
    for (const SettingRow* row : saveOrder) {
        Save(ini, *row, *this);
    }
}

void TUpdater::LogSettings(TRunLog& log) const {
    log.emplace_back("** Logging Settings BEGIN **");
    log.push_back("ConfPath = " + FConfPath);
    for (const SettingRow& row : kSettings) {
        if (const std::optional<std::string> value = Shown(row, *this)) {
            log.push_back(std::string(row.logName) + " = " + *value);
        }
    }
    // The line break inside the item leaves an empty line after the block in the saved log.
    log.emplace_back("** Logging Settings END **\r\n");
}
