#pragma once

#include "lookup/drive_room.h"
#include "lookup/game_folder.h"
#include "lookup/package_signature.h"
#include "lookup/server_addresses.h"
#include "lookup/zip_archive_check.h"
#include "updater/install_history.h"
#include "updater/kept_proxy_sign_in.h"
#include "updater/run_log.h"
#include "updater/unpacked_package.h"
#include "updater/update_decision.h"
#include "updater/update_front_end.h"
#include "updater/updater_version.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

enum TRevisionSource : std::uint8_t {
    rsLastNightly = 0,
    rsCoopPublicServer = 1,
};

// The updater's settings and state, and the operations of an update run. The program entry owns
// the one updater of the program and lends it to the configuration window.
class TUpdater {
public:
    // The initial values are the defaults of the settings; the constructor adds the ones known
    // only at run time, the directories.
    std::int32_t FInstalledRevision = -1;
    std::string FConfPath;
    std::string FTrolvikDir;
    bool FAskBeforeOverwrite = false;
    bool FSkipGUI = false;
    bool FSkipChangeLog = false;
    bool FAskBeforeUpdate = true;
    bool FCheckForSelfUpdates = true;
    bool FAutoClearZipCache = true;
    bool FShouldTrolvikBeStarted = true;
    TRevisionSource FRevisionLookupSource = rsLastNightly;
    // The revision that runs keep the game at, whatever the source offers; none: the latest.
    std::optional<std::int32_t> FPinnedRevision;
    std::int32_t FUpdaterVersionNumber = kUpdaterVersionNumber;
    std::string FUpdaterVersion = kUpdaterVersion;

    // Sets the defaults and hands the program's title to frontEnd, then reads the settings file of
    // the current directory. Runs before any window is made, because windows take their caption
    // from the title. Whatever the run shows or asks goes to frontEnd, which must outlive the
    // updater. With a packageKey, only packages signed with it are kept and unpacked. The run asks
    // the servers given; the program gives the compiled-in ones.
    explicit TUpdater(UpdateFrontEnd& frontEnd, PackageKey packageKey = {},
                      ServerAddresses servers = ServerAddresses::CompiledIn());
    TUpdater(const TUpdater&) = delete;
    TUpdater& operator=(const TUpdater&) = delete;
    TUpdater(TUpdater&&) = delete;
    TUpdater& operator=(TUpdater&&) = delete;
    // Saving the settings is the owner's job when it lets the updater go: a destructor cannot
    // report that the file could not be written.
    virtual ~TUpdater();

    // The ten stored settings are described once, in a table that these three walk.
    void LoadSettings();
    // Throws Exception "Unable to write to <FConfPath>" at the first write the system refuses.
    void SaveSettings() const;
    void LogSettings(TRunLog& log) const;

    // Begins an update run: the proxy settings are read again, and the run gets a sign-in to
    // proxies of its own. Then tells the user when the updater's web space announces a newer
    // updater. Raises nothing but EQuitException, when the user chose to quit and fetch it or
    // cancelled a proxy's sign-in.
    void CheckForNewUpdaterVersion();

    // One update run, logged to TrolvikAutoUpdate.log in the game directory.
    void AutoUpdate(bool ForceUpdate);

    // Compares the game files with the package of the installed revision (found in the cache or
    // downloaded) behind a notice with progress and Cancel, says what it found and, when the user
    // wants it, unpacks the package over the game again. Logged like an update run.
    void CheckGameFiles();
    void CheckGameFiles(TRunLog& log);
    // The frame of every logged run: the settings block, the wait for another run of the game
    // folder, the busy cursor, then steps; the run log saved on every way out.
    void RunInGameFolder(const std::function<void(TRunLog&)>& steps);

    [[nodiscard]] bool IsTrolvikInstalled() const;
    // The paths of the game directory's files and of its package cache.
    [[nodiscard]] GameFolder TrolvikFolder() const { return GameFolder(FTrolvikDir); }

    // "Trolvik Auto Update " and the version text: the program's title.
    [[nodiscard]] std::string Title() const;

    // The update decision: the facts gathered, the decision of DecideUpdate logged, asked and
    // carried out.
    void CheckForUpdates(TRunLog& log, bool ForceUpdate);
    // The revision that the chosen source offers; network and conversion errors leave unchanged.
    [[nodiscard]] std::int32_t GetOfferedRevision(TRunLog& log) const;
    // The offered revision, the pin, and unless ForceUpdate what trolvik.exe says and the record
    // of an unpacking that did not finish.
    [[nodiscard]] UpdateFacts GatherUpdateFacts(TRunLog& log, bool ForceUpdate) const;
    // Brings the game to TargetRevision: package, unpacking, then the change log unless it is
    // switched off.
    void Update(TRunLog& log, std::int32_t TargetRevision, bool ForceUpdate);
    // EQuitException "Unzip failed" when the package could not be unpacked; the game directory is
    // then marked as not up to date, whatever trolvik.exe says. UnsafeZipEntry, before anything is
    // touched, when an entry's name breaks a rule; the package leaves the cache.
    // NotEnoughSpaceError, before anything is written, when the game's drive lacks the room for
    // what the package adds. With the entries of the installed revision's package, whose files the
    // game directory holds, only the entries that differ from them are unpacked at first.
    void InstallZip(TRunLog& log, const std::string& zipFilePath,
                    const std::optional<std::vector<ZipDirectoryEntry>>& installedEntries = {});
    // Whether the package was unpacked over the game directory; the runner reports failures. With
    // installedEntries, the entries that differ from them are unpacked, and the whole package only
    // when the game directory does not hold every entry then.
    bool Unzip(const std::string& zipFilePath, TRunLog& log,
               const std::optional<std::vector<ZipDirectoryEntry>>& installedEntries = {});
    // The entries of the cached package of the installed revision, when the game directory holds
    // its files as that package unpacked them: the history of installs says that its last install
    // was that revision and went well, and no unpacking is unfinished. Nothing otherwise: the run
    // log stays as when every entry is unpacked.
    [[nodiscard]] std::optional<std::vector<ZipDirectoryEntry>>
    InstalledPackageEntries(TRunLog& log, std::int32_t targetRevision) const;
    // Appends the display lines of the game's change log between the two revisions.
    void GetChanges(TRunLog& log, std::int32_t installedRevision, std::int32_t targetRevision,
                    std::vector<std::string>& changes) const;

    // Starts the game in its directory behind the please-wait notice, without waiting for it. A
    // failed start is only logged.
    void StartTrolvik(TRunLog& log);
    // How long the please-wait notice stays once the game has been started: two seconds, unless a
    // test has no time for them.
    void KeepStartNoticeFor(std::chrono::milliseconds shownFor) { FStartNoticeTime = shownFor; }

    // The servers that runs ask.
    [[nodiscard]] const ServerAddresses& Servers() const noexcept { return FServers; }

    // The package cache below the game directory: one directory per revision source (its
    // cacheFolder in kRevisionSources). Paths are plain concatenations; "Unknown Revision Source"
    // for a source that is neither of the two.
    [[nodiscard]] std::string GetZipCacheDir(TRevisionSource source) const;
    [[nodiscard]] static std::string GetZipFileName(std::int32_t revision);
    [[nodiscard]] std::string GetZipFilePath(std::int32_t revision) const;
    // Creates the missing cache directories and the warning note; SystemError when it cannot.
    void PrepareZipCache() const;
    // Deletes the zip files (by their long names) of the source's cache directory with the
    // signatures and records kept beside them, and the records of the parts of downloads kept
    // there, but for fetchedPackage (a package file name) with its signature, and the part that a
    // download of it is to resume, and its record; files that resist stay silently.
    void ClearZipCache(TRevisionSource source, const std::string& fetchedPackage = {}) const;
    // The sound packages (IsSoundPackage) of revisions other than revision in both cache
    // directories, the source's own first; damaged ones are discarded.
    [[nodiscard]] std::vector<std::string> CachedPackagesBesides(TRunLog& log,
                                                                 std::int32_t revision) const;
    // Makes sure the package of revision is at GetZipFilePath: found, copied from the other
    // source's directory, or downloaded (rebuilt from the packages of other revisions where that
    // pays). A failed download is logged, shown and raised again. With FAutoClearZipCache, the
    // source's directory is cleared of all else once the package is complete there.
    void MakeSureZipFileExist(TRunLog& log, std::int32_t revision) const;

    // Where the run learns the room left on a drive: the system's word, unless a test has its own.
    void ReadFreeSpaceWith(FreeSpaceReader freeSpace) { FFreeSpaceOf = std::move(freeSpace); }
    // The history of the installs into the game directory, kept in its package cache; an unreadable
    // one is empty.
    [[nodiscard]] std::string GetInstallHistoryPath() const;
    [[nodiscard]] std::vector<InstallHistoryEntry> GetInstallHistory() const;
    // Adds the unpacking of the package at zipFilePath from the current source to the history;
    // installed is false when it failed. A history that cannot be written is left as it is.
    void RecordInstall(const std::string& zipFilePath, bool installed) const noexcept;
    // The revisions whose packages lie in either cache directory.
    [[nodiscard]] std::vector<std::int32_t> GetCachedRevisions() const;

private:
    // Unpacks the entries of the package at zipFilePath that differ from installedEntries, then
    // looks at every entry of the package in the game directory. False, logged with the reason,
    // when the directory does not hold the whole package then, or the entries could not be given
    // to the unzip tool alone: the whole package is to be unpacked.
    bool UnpackChangedEntries(const std::string& zipFilePath,
                              const std::vector<ZipDirectoryEntry>& installedEntries,
                              const std::vector<UnpackedEntry>& entries,
                              const std::set<std::string>& keptByChoice, TRunLog& log);

    UpdateFrontEnd& FFrontEnd;
    PackageKey FPackageKey;
    ServerAddresses FServers;
    // Keeps the notice in view long enough to be read, since the game's first window takes a while.
    std::chrono::milliseconds FStartNoticeTime{2000};
    FreeSpaceReader FFreeSpaceOf = platform::FreeSpaceOf;
    SystemProxyCredentialStore FProxyCredentialStore;
    std::optional<KeptProxySignIn> FProxySignIn;
};
