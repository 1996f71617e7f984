/*
 * Builds the texts that an end-to-end run starts from or is compared with: the settings file, the
 * head and later passages of the run log, and the list of cached files. Each function returns a
 * new vector, and Join() chains such pieces in the order of a run. URLs, cache paths and listings
 * here all take a package's file name from PackageName(). Placeholders such as {game} stay in the
 * texts and have to be expanded before they are compared with real paths.
 */
#include "tests/e2e/scenario.h"

#include <array>
#include <ostream>

namespace e2e {
namespace {

// The loop in ChangeLogOf() ends with this change, so r990 gives eleven entries and a revision
// below 980 gives just the opening line of dashes.
constexpr int kOldestChange = 980;
// Picked by change number modulo the array's size: 981 % 3 is 0, so r981 is by aurora, which the
// screen-reader scenarios expect. Adding or reordering names changes who wrote which change.
constexpr std::array<const char*, 3> kAuthors{"aurora", "bjorn", "kari"};

std::string Flag(bool value) {
    return value ? "1" : "0";
}

std::string Word(bool value) {
    return value ? "True" : "False";
}

std::string PackagePath(const std::string& cache, int revision) {
    return "{game}\\AutoUpdateCache\\" + cache + "\\" + PackageName(revision);
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scenario; otherwise a failed test would print the object's raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

std::string ChangeLogOf(int revision) {
    const std::string dashes(72, '-');
    std::string log = dashes + "\r\n";
    for (int change = revision; change >= kOldestChange; --change) {
        // The message is put together before the header, because the header states how many lines
        // it has: r981 gets "1 line", the even r980 gets "2 lines".
        Lines message{"Change number " + std::to_string(change) + "."};
        if (change % 2 == 0) {
            message.emplace_back("Trolls grew a little taller.");
        }
        log += "r" + std::to_string(change) + " | " + kAuthors.at(change % kAuthors.size()) +
               " | 2026-01-01 12:00:00 +0000 (Thu, 01 Jan 2026) | " +
               std::to_string(message.size()) + (message.size() == 1 ? " line" : " lines") +
               "\r\n\r\n";
        for (const std::string& line : message) {
            log += line + "\r\n";
        }
        log += dashes + "\r\n";
    }
    return log;
}

std::string PackageName(int revision) {
    return "TRVK-win32-nightly-r" + std::to_string(revision) + ".zip";
}

Lines SettingsFileLines(const Settings& settings, const std::string& gameDirectory) {
    Lines lines{"[Paths]",
                "TrolvikDir=" + gameDirectory,
                "[SelfUpdate]",
                "CheckForSelfUpdates=" + Flag(settings.checkForSelfUpdates),
                "[Other]",
                "AskBeforeOverwrite=" + Flag(settings.askBeforeOverwrite),
                "AutoClearZipCache=" + Flag(settings.autoClearZipCache),
                "SkipGUI=" + Flag(settings.skipGUI),
                "SkipChangeLog=" + Flag(settings.skipChangeLog),
                "ShouldTrolvikBeStarted=" + Flag(settings.startGame),
                "AlwaysUpdateTrolvikWhenPossible=" + Flag(settings.askBeforeUpdate),
                "[Revision]",
                "RevisionLookupSource=" + std::to_string(settings.revisionSource)};
    // The key has to come last, since a key belongs to the section header above it and [Revision]
    // is the final one. With 0 no line is written; 988 gives PinnedRevision=988.
    if (settings.pinnedRevision != 0) {
        lines.push_back("PinnedRevision=" + std::to_string(settings.pinnedRevision));
    }
    return lines;
}

// AutoClearZipCache is the one switch logged as 1 or 0; the others are logged as True or False.
// Some labels also differ from the keys in the file, such as SkipConfigurationWindow for SkipGUI,
// so the two lists cannot share their strings.
Lines SettingsBlock(const Settings& settings, const std::string& settingsPath,
                    const std::string& gameDirectory) {
    Lines lines{"** Logging Settings BEGIN **",
                "ConfPath = " + settingsPath,
                "TrolvikDir = " + gameDirectory,
                "CheckForUpdaterUpdates = " + Word(settings.checkForSelfUpdates),
                "AskBeforeOverwrite = " + Word(settings.askBeforeOverwrite),
                "AutoClearZipCache = " + Flag(settings.autoClearZipCache),
                "SkipConfigurationWindow = " + Word(settings.skipGUI),
                "SkipChangeLog = " + Word(settings.skipChangeLog),
                "AskBeforeUpdateNightly = " + Word(settings.askBeforeUpdate),
                "ShouldTrolvikBeStarted = " + Word(settings.startGame),
                "RevisionLookupSource = " + std::to_string(settings.revisionSource)};
    if (settings.pinnedRevision != 0) {
        lines.push_back("PinnedRevision = " + std::to_string(settings.pinnedRevision));
    }
    // The block's end is added after the optional pinned revision, which would otherwise land
    // behind the end marker.
    lines.insert(lines.end(), {"** Logging Settings END **", ""});
    return lines;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines joined;
    for (const Lines& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

Lines CheckForUpdates(bool forceUpdate, int targetRevision) {
    return {"procedure CheckForUpdates", "ForceUpdate = " + Word(forceUpdate),
            "Target Revision: " + std::to_string(targetRevision)};
}

Lines InstalledRevision(int revision) {
    return {"Checking which revsion is installed localy at the moment ...",
            "Installed revision: " + std::to_string(revision)};
}

Lines RevisionsDiffer() {
    return {"Pre checking if reported revision for current revision source is diferent than "
            "installed",
            "The reported revision for current revision source is diferent than the installed"};
}

Lines AskedAndAnsweredYes() {
    return {"User want to be asked before update, so ask user",
            "User wanted to update, so lets do so :)"};
}

Lines UpdateWithoutAsking() {
    return {"User don't want to get asked, so just update"};
}

Lines DownloadedPackage(const std::string& cache, int revision) {
    return {"procedure Update", "procedure MakeSureZipFileExist",
            "Download URL: {nightly}/win32/" + PackageName(revision),
            "Local file name: " + PackagePath(cache, revision)};
}

Lines PackageFoundInCache() {
    return {"procedure Update", "procedure MakeSureZipFileExist", "Zip file found localy"};
}

Lines Unpacking(const std::string& cache, int revision) {
    return {"InstallZip procedure",
            "unzip.exe -o \"" + PackagePath(cache, revision) + "\" -d \"{game}\""};
}

Lines DownloadedOverCachedPackage(const std::string& cache, int installed, int revision) {
    Lines lines = DownloadedPackage(cache, revision);
    // Index 1 puts the line between "procedure Update" and "procedure MakeSureZipFileExist", so it
    // depends on the order in DownloadedPackage(). The path here is the installed revision's,
    // while the lines after it name the new one.
    lines.insert(lines.begin() + 1, "The package of the installed revision is in the cache: " +
                                        PackagePath(cache, installed));
    return lines;
}

Lines UnpackingEveryEntryChanged(const std::string& cache, int revision, int entries) {
    Lines lines = Unpacking(cache, revision);
    lines.insert(lines.begin() + 1, "All " + std::to_string(entries) +
                                        " entries of the package differ from the installed "
                                        "package: unpacking the whole package");
    return lines;
}

Lines ChangeLogShown(bool fileRead) {
    Lines lines{"User want to see changelog, so get the changes.", "procedure GetChanges"};
    // Only this line depends on fileRead; the window is shown and closed in both cases.
    if (fileRead) {
        lines.emplace_back("{game}\\changes.log loaded");
    }
    lines.emplace_back("Got changes. Now display them in a window.");
    lines.emplace_back("User closed the modal changelog window");
    return lines;
}

Lines GameStarted() {
    return {"procedure StartTrolvik", "Starting Trolvik ...", "Succeded to start Trolvik :)"};
}

// The four fixed entries are there even when both lists are empty, and each revision adds one zip:
// {990} and {} give five entries. The names are relative to the game directory, without {game}.
Lines CacheWith(const std::vector<int>& lastNightly, const std::vector<int>& coopPublicServer) {
    Lines entries{"AutoUpdateCache\\", "AutoUpdateCache\\warning.txt",
                  "AutoUpdateCache\\LastNightly\\", "AutoUpdateCache\\CoopPublicServer\\"};
    for (int revision : lastNightly) {
        entries.push_back("AutoUpdateCache\\LastNightly\\" + PackageName(revision));
    }
    for (int revision : coopPublicServer) {
        entries.push_back("AutoUpdateCache\\CoopPublicServer\\" + PackageName(revision));
    }
    return entries;
}

Lines CacheAfterInstall(const std::vector<int>& lastNightly,
                        const std::vector<int>& coopPublicServer) {
    return Join(
        {CacheWith(lastNightly, coopPublicServer), {"AutoUpdateCache\\install_history.txt"}});
}

Lines RangesNotServed() {
    // Built on the first call and then kept; callers get a copy.
    static const Lines kLines{"Downloading the whole package instead of rebuilding it: the "
                              "server does not serve ranges (HTTP/1.1 200 OK)"};
    return kLines;
}

} // namespace e2e
