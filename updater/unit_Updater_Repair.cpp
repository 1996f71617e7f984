/*
 * Compares the game files with the package of the installed revision and offers to reinstall them.
 * The public CheckGameFiles only wraps the other one in RunInGameFolder, which holds the folder's
 * lock and keeps the run log. The check itself writes nothing to the game; only a yes to the
 * question leads on to InstallZip.
 */
#include "updater/unit_Updater.h"

#include "lookup/unit_RevisionLookup.h"
#include "platform/text_rules.h"
#include "updater/game_files_check.h"
#include "updater/unpacked_package.h"

#include <numeric>

namespace {

// The files of the package: a folder that is missing shows in the files below it.
std::vector<UnpackedEntry> PackageFiles(const std::string& zipPath) {
    std::vector<UnpackedEntry> files = PackageEntries(zipPath);
    std::erase_if(files, [](const UnpackedEntry& entry) { return entry.isDirectory; });
    return files;
}

} // namespace

void TUpdater::CheckGameFiles() {
    RunInGameFolder([&](TRunLog& log) { CheckGameFiles(log); });
}

void TUpdater::CheckGameFiles(TRunLog& log) {
    log.emplace_back("procedure CheckGameFiles");
    // Read here because this run does not pass through CheckForUpdates; InstallZip later notes the
    // same field when it begins the install.
    FInstalledRevision = GetLocalRevision(FTrolvikDir);
    log.push_back("Installed revision: " + text::FromInteger(FInstalledRevision));
    if (FInstalledRevision == -1) {
        const std::string message = "The revision of trolvik.exe cannot be read, so there is no "
                                    "package to compare the game files with.";
        log.push_back("ERROR: " + message);
        FFrontEnd.ShowMessage(message);
        return;
    }
    MakeSureZipFileExist(log, FInstalledRevision);
    const std::string zipPath = GetZipFilePath(FInstalledRevision);
    const std::vector<UnpackedEntry> files = PackageFiles(zipPath);
    std::vector<UnpackedEntry> wrong;
    try {
        FFrontEnd.RunDownloadBehindNotice(
            "Please wait while checking the game files...", [&](TransferProgress& progress) {
                // Progress counts the sizes of files checked, not bytes received: files of 10, 0
                // and 30 bytes make a total of 40, and each adds its own size when its turn comes.
                progress.ExpectTotal(std::accumulate(
                    files.begin(), files.end(), std::uint64_t{0},
                    [](std::uint64_t sum, const UnpackedEntry& file) { return sum + file.size; }));
                // The empty set means that no file is excused as kept by the user's choice.
                wrong = EntriesNotInPlace(files, FTrolvikDir, {}, [&](const UnpackedEntry& file) {
                    // Throwing is the way out of the loop inside EntriesNotInPlace, so a cancel
                    // takes effect at the next file.
                    if (progress.Cancelled()) {
                        throw TransferCancelled("The check of the game files was cancelled");
                    }
                    progress.AddReceived(file.size);
                });
            });
    } catch (const TransferCancelled&) {
        // A cancelled check leaves wrong empty, just as a check that found nothing does, so it has
        // to return before the result is described.
        log.emplace_back("User cancelled the check of the game files");
        return;
    }
    std::vector<std::string> wrongPaths;
    wrongPaths.reserve(wrong.size());
    for (const UnpackedEntry& file : wrong) {
        wrongPaths.push_back(file.relativePath);
    }
    const std::string found = DescribeGameFiles(FInstalledRevision, files.size(), wrongPaths);
    log.push_back(found);
    if (wrong.empty()) {
        FFrontEnd.ShowMessage(found);
        return;
    }
    if (!FFrontEnd.AskToRepair(found + "\r\n\r\nDo you wish to reinstall them from the package?")) {
        log.emplace_back("User don't want the game files reinstalled");
        return;
    }
    log.emplace_back("User wants the game files reinstalled, so unpack the package again");
    // Called without installed entries, so the whole package is unpacked. A failed unpacking
    // throws EQuitException, and the message below is then not shown.
    InstallZip(log, zipPath);
    FFrontEnd.ShowMessage("The game files of r" + text::FromInteger(FInstalledRevision) +
                          " are as in its package again.");
}
