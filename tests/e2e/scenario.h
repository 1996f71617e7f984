#pragma once

#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// One end-to-end scenario: what a user has on disk and what the servers offer, the windows the
// program shows and what the user does there, and what is on disk afterwards.
namespace e2e {

using Lines = std::vector<std::string>;

// The settings of TrolvikAutoUpdate.ini; the defaults are the program's own.
struct Settings {
    bool checkForSelfUpdates = true;
    bool askBeforeOverwrite = false;
    bool autoClearZipCache = true;
    bool skipGUI = false;
    bool skipChangeLog = false;
    bool askBeforeUpdate = true;
    bool startGame = true;
    int revisionSource = 0;
    int pinnedRevision = 0; // 0: none, no key in the file

    bool operator==(const Settings&) const = default;
};

// A window the user meets, in the order the program shows them: optionally a check box to tick,
// then the button to press. texts are lines the window shows, one after the other, in its
// check boxes and multi-line texts ("[x] " or "[ ] " before a check box's caption).
struct WindowStep {
    std::string caption;
    std::string button;
    std::string tick{};
    Lines texts{};
};

// A package in a cache directory ("LastNightly" or "CoopPublicServer") before the run.
struct CachedPackage {
    std::string cache;
    int revision = 0;
};

// Texts may hold {game} (the game directory), {work} (the program's working directory), {nightly}
// and {self} (the addresses of the nightly-build server and of the updater's web space).
struct Scenario {
    std::string name;

    // Before the run. installedGame names a game fixture ("r987", "r990", "unreadable") or is
    // empty for an empty game directory. Without a settings file the working directory is the
    // game directory, as on a first start.
    std::string installedGame{};
    // The game directory's name below the working directory, when it has one of its own.
    std::string gameDirectoryName = "game";
    bool settingsFile = true;
    Settings settings{};
    std::string arguments{};
    int nightlyRevision = 990;
    int publicRevision = 988;
    std::vector<int> packagesOnServer{};
    std::vector<int> brokenPackagesOnServer{};
    std::vector<CachedPackage> cachedPackages{};
    int announcedUpdaterVersion = 3;

    std::vector<WindowStep> windows{};

    // After the run. runLog follows the settings block; empty when no run log may exist.
    Lines runLog{};
    std::string gameAfter{};
    // Every file and directory below the game directory (directories end in a backslash).
    Lines gameDirectoryAfter{};
    std::vector<int> downloadedPackages{};
    // The saved settings, when the run changed them.
    std::optional<Settings> settingsAfter{};
};

// Names the scenario in test reports.
void PrintTo(const Scenario& scenario, std::ostream* out);

// The revision of a package's change log and a few before it, down to r980, newest first.
std::string ChangeLogOf(int revision);

// The file name of a revision's package.
std::string PackageName(int revision);

// The lines of the settings file with these settings, in the order in which the program writes a
// new one.
Lines SettingsFileLines(const Settings& settings, const std::string& gameDirectory);

// The settings block at the head of the run log, with the empty line after it.
Lines SettingsBlock(const Settings& settings, const std::string& settingsPath,
                    const std::string& gameDirectory);

// Lines a..., then b...
Lines Join(std::initializer_list<Lines> parts);

// Pieces of run logs, in the order of a run.
Lines CheckForUpdates(bool forceUpdate, int targetRevision);
Lines InstalledRevision(int revision);
Lines RevisionsDiffer();
Lines AskedAndAnsweredYes();
Lines UpdateWithoutAsking();
Lines DownloadedPackage(const std::string& cache, int revision);
Lines PackageFoundInCache();
// A package of another revision is in the cache, but the server answers its range request with
// the whole package: it is downloaded whole.
Lines RangesNotServed();
Lines Unpacking(const std::string& cache, int revision);
// The same, over a game that the program installed from the package of installed, still cached:
// its entries are read before the download, and no entry of the new package is the same.
Lines DownloadedOverCachedPackage(const std::string& cache, int installed, int revision);
Lines UnpackingEveryEntryChanged(const std::string& cache, int revision, int entries);
// fileRead: false when the change log was not read, after a downgrade.
Lines ChangeLogShown(bool fileRead);
Lines GameStarted();

// The entries below the game directory of a cache that holds these packages.
Lines CacheWith(const std::vector<int>& lastNightly, const std::vector<int>& coopPublicServer);
// The same after an unpacking, which the history of installs in the cache records.
Lines CacheAfterInstall(const std::vector<int>& lastNightly,
                        const std::vector<int>& coopPublicServer);

} // namespace e2e
