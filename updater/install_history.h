#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's own record of the installs it made into a game folder, kept in its package cache,
// so that the player can go back to a revision that worked. One line per install, oldest first.

struct InstallHistoryEntry {
    std::string date; // "2027-01-01 23:10 UTC"
    std::int32_t revision = -1;
    std::string source{};   // the revision source's display name
    bool installed = false; // false: the unpacking failed

    bool operator==(const InstallHistoryEntry&) const = default;
};

// How many installs the history keeps: enough to go back a few nightlies.
inline constexpr std::size_t kKeptInstalls = 20;

// The date of an entry made at time.
[[nodiscard]] std::string InstallDate(std::chrono::system_clock::time_point time);

// The entries of a history file; lines that are no entry (a hand's edit, a cut write) are left out.
[[nodiscard]] std::vector<InstallHistoryEntry> ParseInstallHistory(std::string_view content);

// The lines of the history file with added after the entries, the oldest dropped beyond
// kKeptInstalls. Fields are separated by tabs: date, revision, source, "installed" or "failed".
[[nodiscard]] std::vector<std::string>
InstallHistoryLines(const std::vector<InstallHistoryEntry>& history,
                    const InstallHistoryEntry& added);

// A revision the player may go back to, with what is known of it.
struct RevisionChoice {
    std::int32_t revision = -1;
    std::string
        description{}; // "r987: installed 2027-01-01 23:10 UTC (Last Nightly), in the cache"

    bool operator==(const RevisionChoice&) const = default;
};

// The revisions installed with success before and those whose packages are cached, newest first,
// each once; the installed one is marked as such.
[[nodiscard]] std::vector<RevisionChoice>
RevisionChoices(const std::vector<InstallHistoryEntry>& history,
                const std::vector<std::int32_t>& cachedRevisions, std::int32_t installedRevision);

// The revision that was installed with success last before the installed one came: the one
// going back leads to. Nothing when the history knows none.
[[nodiscard]] std::optional<std::int32_t>
RevisionInstalledBefore(const std::vector<InstallHistoryEntry>& history,
                        std::int32_t installedRevision);

// The revision of a package's file name, "TRVK-win32-nightly-r987.zip"; nothing for other names.
[[nodiscard]] std::optional<std::int32_t> RevisionOfPackageName(std::string_view name);
