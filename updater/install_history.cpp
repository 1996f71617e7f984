/*
 * Converts the install history between its text and entries, and works out from the entries which
 * revisions the player can go back to. Reading cuts the content into lines and each line into
 * fields, and writing joins the same four fields with the same two result words, so what one side
 * writes the other accepts. Nothing here touches a file: callers pass the content in and get lines
 * back. The lookups depend on the entries standing oldest first.
 */
#include "updater/install_history.h"

#include "platform/text_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace {

constexpr std::string_view kInstalled = "installed";
constexpr std::string_view kFailed = "failed";

// The views point into line and live only as long as its text. Empty fields are kept, so an empty
// line gives one field and two tabs in a row give an empty one between them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the count is huge, and substr cuts it to the rest of the line.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// A line counts only with exactly four fields, a revision that converts and one of the two result
// words in its exact case. The date and the source are taken as they stand.
std::optional<InstallHistoryEntry> ParseLine(std::string_view line) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 4 || (fields[3] != kInstalled && fields[3] != kFailed)) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> revision = text::TryToInteger(fields[1]);
    if (!revision.has_value()) {
        return std::nullopt;
    }
    return InstallHistoryEntry{.date = std::string(fields[0]),
                               .revision = *revision,
                               .source = std::string(fields[2]),
                               .installed = fields[3] == kInstalled};
}

// Nothing is escaped: a tab or line break within the date or the source would keep ParseLine from
// reading the line back as this entry.
std::string Line(const InstallHistoryEntry& entry) {
    return entry.date + "\t" + text::FromInteger(entry.revision) + "\t" + entry.source + "\t" +
           std::string(entry.installed ? kInstalled : kFailed);
}

} // namespace

std::string InstallDate(std::chrono::system_clock::time_point time) {
    const auto minutes = std::chrono::floor<std::chrono::minutes>(time);
    const auto day = std::chrono::floor<std::chrono::days>(minutes);
    const std::chrono::year_month_day date(day);
    // What is left after the start of the day is the time since midnight UTC. Flooring both values
    // keeps it from being negative, even for times before 1970.
    const std::chrono::hh_mm_ss clock(minutes - day);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u %02ld:%02ld UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                  static_cast<long>(clock.minutes().count()));
    return text.data();
}

std::vector<InstallHistoryEntry> ParseInstallHistory(std::string_view content) {
    std::vector<InstallHistoryEntry> entries;
    for (std::size_t start = 0; start < content.size();) {
        // Either character ends a line, so a CR LF pair yields an empty line in between, which
        // ParseLine turns down.
        std::size_t end = content.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? content.size() : end;
        if (const auto entry = ParseLine(content.substr(start, end - start))) {
            entries.push_back(*entry);
        }
        start = end + 1;
    }
    return entries;
}

std::vector<std::string> InstallHistoryLines(const std::vector<InstallHistoryEntry>& history,
                                             const InstallHistoryEntry& added) {
    std::vector<std::string> lines;
    // One place is left for added: of 25 entries the last 19 stay, from index 6 on, which makes 20
    // lines.
    const std::size_t kept = std::min(history.size(), kKeptInstalls - 1);
    for (auto entry = history.end() - static_cast<std::ptrdiff_t>(kept); entry != history.end();
         ++entry) {
        lines.push_back(Line(*entry));
    }
    lines.push_back(Line(added));
    return lines;
}

std::vector<RevisionChoice> RevisionChoices(const std::vector<InstallHistoryEntry>& history,
                                            const std::vector<std::int32_t>& cachedRevisions,
                                            std::int32_t installedRevision) {
    struct Known {
        const InstallHistoryEntry* lastInstall = nullptr;
        bool cached = false;
    };
    // The descending order of the keys puts the newest revision first. The pointers lead into
    // history, which outlives the map.
    std::map<std::int32_t, Known, std::greater<>> known;
    for (const InstallHistoryEntry& entry : history) {
        if (entry.installed) {
            // Later entries overwrite earlier ones, so the last successful install remains. A
            // revision that only failed gets no place here.
            known[entry.revision].lastInstall = &entry;
        }
    }
    for (const std::int32_t revision : cachedRevisions) {
        known[revision].cached = true;
    }
    std::vector<RevisionChoice> choices;
    for (const auto& [revision, what] : known) {
        std::vector<std::string> parts;
        if (what.lastInstall != nullptr) {
            parts.push_back("installed " + what.lastInstall->date + " (" +
                            what.lastInstall->source + ")");
        }
        if (what.cached) {
            parts.emplace_back("in the cache");
        }
        // The installed revision is marked only if the history or the cache brought it into the
        // map; it is not added for its own sake.
        if (revision == installedRevision) {
            parts.emplace_back("installed now");
        }
        std::string description = "r";
        description.append(text::FromInteger(revision)).append(":");
        for (const std::string& part : parts) {
            // Comparing addresses finds the first part, which follows the colon after a space; the
            // others follow a comma. There is at least one part, as a revision enters the map by
            // an install or a cached package.
            description.append(&part == &parts.front() ? " " : ", ").append(part);
        }
        choices.push_back({revision, description});
    }
    return choices;
}

std::optional<std::int32_t> RevisionInstalledBefore(const std::vector<InstallHistoryEntry>& history,
                                                    std::int32_t installedRevision) {
    // Searches from the newest entry back. With successful installs of 985, 987 and 988 and 988
    // installed now, the answer is 987; repeated installs of 988 are passed over.
    const auto entry = std::ranges::find_if(history.rbegin(), history.rend(), [&](const auto& e) {
        return e.installed && e.revision != installedRevision;
    });
    return entry == history.rend() ? std::nullopt : std::optional(entry->revision);
}

std::optional<std::int32_t> RevisionOfPackageName(std::string_view name) {
    constexpr std::string_view prefix = "TRVK-win32-nightly-r";
    constexpr std::string_view suffix = ".zip";
    // The length comes first: it demands at least one character between prefix and suffix and
    // keeps the subtractions below from wrapping around.
    if (name.size() <= prefix.size() + suffix.size() ||
        !text::StartsWithIgnoringCase(name, prefix) ||
        !text::EqualIgnoringCase(name.substr(name.size() - suffix.size()), suffix)) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto revision = text::ParseDigits<std::uint32_t>(digits);
    // Anything above 2147483647 would not fit the signed result.
    if (!revision.has_value() || *revision > 0x7fffffffU) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*revision);
}
