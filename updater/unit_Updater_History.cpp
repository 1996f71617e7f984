/*
 * Keeps the record of installs in the Trolvik folder and lists the revisions whose packages are in
 * the caches. InstallZip records each unpacking, failed or not, and InstalledPackageEntries relies
 * on the last entry to tell whether the folder matches a package.
 */
#include "updater/unit_Updater.h"

#include "platform/files.h"
#include "platform/system_error.h"
#include "updater/revision_source.h"

#include <chrono>
#include <exception>
#include <string_view>

std::string TUpdater::GetInstallHistoryPath() const {
    return TrolvikFolder().InstallHistory();
}

std::vector<InstallHistoryEntry> TUpdater::GetInstallHistory() const {
    const std::string path = GetInstallHistoryPath();
    if (!platform::FileExists(path)) {
        return {};
    }
    try {
        return ParseInstallHistory(platform::ReadFileBytes(path));
    } catch (const SystemError&) {
        // Only the way back is lost; the game is as it was.
        return {};
    }
}

// The revision is read from the file name alone. Without a backslash rfind gives npos, and npos +
// 1 wraps to 0, so the whole string is taken as the name. It is noexcept because InstallZip calls
// it with the outcome already settled.
void TUpdater::RecordInstall(const std::string& zipFilePath, bool installed) const noexcept {
    const auto revision =
        RevisionOfPackageName(std::string_view(zipFilePath).substr(zipFilePath.rfind('\\') + 1));
    if (!revision.has_value()) {
        return;
    }
    try {
        platform::SaveLinesToFile(
            InstallHistoryLines(GetInstallHistory(),
                                {.date = InstallDate(std::chrono::system_clock::now()),
                                 .revision = *revision,
                                 .source = GetRevisionSourceName(FRevisionLookupSource),
                                 .installed = installed}),
            GetInstallHistoryPath());
    } catch (const std::exception&) {
        // The install itself stands; a history that cannot be written only forgets it.
    }
}

std::vector<std::int32_t> TUpdater::GetCachedRevisions() const {
    std::vector<std::int32_t> revisions;
    // The list runs source by source, not by revision, and a revision cached under two sources
    // appears twice.
    for (const RevisionSourceRow& source : kRevisionSources) {
        for (const std::string& name :
             platform::FilesEndingIn(GetZipCacheDir(source.source), ".zip")) {
            if (const auto revision = RevisionOfPackageName(name)) {
                revisions.push_back(*revision);
            }
        }
    }
    return revisions;
}
