#include "updater/unit_Updater.h"

#include "lookup/zip_file_check.h"
#include "platform/exception.h"
#include "platform/text_rules.h"
#include "updater/damaged_package.h"
#include "updater/failed_check.h"
#include "updater/install_waits.h"
#include "updater/unfinished_install.h"
#include "updater/unit_QuitException.h"
#include "updater/unpack_room.h"
#include "updater/unpacked_package.h"
#include "updater/unzip_failure.h"

#include <exception>
#include <set>
#include <vector>

void TUpdater::Update(TRunLog& log, std::int32_t TargetRevision, bool ForceUpdate) {
    log.emplace_back("procedure Update");
    if (TargetRevision == -1 || (FInstalledRevision == -1 && !ForceUpdate)) {
        log.emplace_back(
            "ERROR: (TargetRevision = -1) or ((FInstalledRevision = -1) and not ForceUpdate) = "
            "true");
        throw Exception(
            "ForceUpdate = false and either instaleld or last available revision is = -1");
    }
    if (FInstalledRevision == TargetRevision && !ForceUpdate) {
        return;
    }
    // Read first: fetching the new package may clear the cache of the older ones.
    const std::optional<std::vector<ZipDirectoryEntry>> installedEntries =
        InstalledPackageEntries(log, TargetRevision);
    MakeSureZipFileExist(log, TargetRevision);
    InstallZip(log, GetZipFilePath(TargetRevision), installedEntries);
    if (!FSkipChangeLog) {
        log.emplace_back("User want to see changelog, so get the changes.");
        std::vector<std::string> changes;
        GetChanges(log, FInstalledRevision, TargetRevision, changes);
        log.emplace_back("Got changes. Now display them in a window.");
        FSkipChangeLog = FFrontEnd.ShowChangeLog(changes, "Change Log");
        log.emplace_back("User closed the modal changelog window");
    }
}

void TUpdater::InstallZip(TRunLog& log, const std::string& zipFilePath,
                          const std::optional<std::vector<ZipDirectoryEntry>>& installedEntries) {
    log.emplace_back("InstallZip procedure");
    std::vector<UnpackedEntry> entries;
    try {
        entries = PackageEntries(zipFilePath);
    } catch (const UnsafeZipEntry& unsafe) {
        // Checked before it was kept, so changed since: nothing of it is touched, and it goes.
        DiscardDamagedPackage(log, zipFilePath, unsafe.Message());
        throw;
    }
    // A running game keeps its files from being replaced, and the unzip tool would go on with the
    // others: half a game. The wait and the room are those of the whole package, which is unpacked
    // when unpacking only the changed entries does not do.
    WaitUntilGameIsClosed(FFrontEnd, log, ExecutablesPresent(entries, FTrolvikDir));
    // Before anything is written: a drive filled up halfway leaves half a game.
    RequireRoomToUnpack(zipFilePath, FTrolvikDir, FFreeSpaceOf);
    BeginUnfinishedInstall(FTrolvikDir, FInstalledRevision);
    if (!Unzip(zipFilePath, log, installedEntries)) {
        RecordInstall(zipFilePath, false);
        log.emplace_back("Unzip Failed. Exiting InstallZip procedure by throwing a QuitException "
                         "because Unzip failed");
        throw EQuitException("Unzip failed");
    }
    FinishUnfinishedInstall(FTrolvikDir);
    RecordInstall(zipFilePath, true);
}

bool TUpdater::Unzip(const std::string& zipFilePath, TRunLog& log,
                     const std::optional<std::vector<ZipDirectoryEntry>>& installedEntries) {
    try {
        const std::vector<UnpackedEntry> entries = PackageEntries(zipFilePath);
        // Asked before each file is replaced, the user may keep a file that was there; one that
        // was not is the package's.
        const std::set<std::string> keptByChoice =
            FAskBeforeOverwrite ? FilesPresent(entries, FTrolvikDir) : std::set<std::string>{};
        if (!installedEntries.has_value() ||
            !UnpackChangedEntries(zipFilePath, *installedEntries, entries, keptByChoice, log)) {
            FFrontEnd.RunUnzip(zipFilePath, FTrolvikDir, FAskBeforeOverwrite, log,
                               [&] { RequireUnpackedWhole(entries, FTrolvikDir, keptByChoice); });
        }
    } catch (const EUnpackingIncomplete& incomplete) {
        // The folder may be at fault once: the package stays, and the record makes the next run
        // try again. The same package failing again is at fault itself.
        log.push_back("ERROR: " + incomplete.Message());
        if (CheckFailedBefore(zipFilePath)) {
            DiscardDamagedPackage(log, zipFilePath,
                                  "it did not unpack whole in two runs: " + incomplete.Message());
        }
        return false;
    } catch (const EUnzipFailed& failure) {
        // The unzip runner has told the user already; the caller turns this into a quiet quit.
        if (failure.ArchiveIsRefused() ||
            (failure.SaysDiskFull() &&
             DriveHoldsWholePackage(zipFilePath, FTrolvikDir, FFreeSpaceOf))) {
            DiscardDamagedPackage(
                log, zipFilePath,
                "unzip.exe could not unpack it (exit status " +
                    text::FromInteger(static_cast<std::int64_t>(*failure.ExitStatus())) + ")");
        }
        return false;
    } catch (const std::exception& error) {
        // The runner could not start the tool, say, or the package could not be read again.
        log.push_back("ERROR: Failed to unpack: \"" + zipFilePath +
                      "\" Internal error message: " + error.what());
        return false;
    }
    ForgetFailedCheck(zipFilePath);
    return true;
}
