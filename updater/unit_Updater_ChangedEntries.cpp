/*
 * Shortens an update by unpacking only those entries of the new package that differ from the
 * installed revision's package. Update takes the installed package's entries before it fetches the
 * new one, and Unzip later passes them in with the new package's path. When there is no usable
 * list, or the shortcut does not leave every entry in place, the answer is nullopt or false and
 * Unzip unpacks the whole package.
 */
#include "updater/unit_Updater.h"

#include "lookup/zip_file_check.h"
#include "platform/files.h"
#include "platform/text_rules.h"
#include "updater/changed_entries.h"
#include "updater/entry_subset_file.h"
#include "updater/unfinished_install.h"

#include <exception>
#include <memory>

namespace {

std::string Count(std::size_t count) {
    return text::FromInteger(static_cast<std::int64_t>(count));
}

} // namespace

std::optional<std::vector<ZipDirectoryEntry>>
TUpdater::InstalledPackageEntries(TRunLog& log, std::int32_t targetRevision) const {
    // With -1 there is no known revision to name a package by. The same revision again is a forced
    // reinstall, which has to write every file anew.
    if (FInstalledRevision == -1 || FInstalledRevision == targetRevision) {
        return std::nullopt;
    }
    const std::string packageName = GetZipFileName(FInstalledRevision);
    const std::vector<InstallHistoryEntry> history = GetInstallHistory();
    // The installed package describes the folder only if the last recorded install was of this
    // revision and succeeded. A history ending in a failed install of 125 says nothing reliable
    // about a folder that reports 120.
    if (history.empty() || history.back().revision != FInstalledRevision ||
        !history.back().installed) {
        return std::nullopt;
    }
    // An install that was begun and not finished may have left files of two packages side by side.
    if (RevisionBeforeUnfinishedInstall(FTrolvikDir).has_value()) {
        return std::nullopt;
    }
    // The chosen source may have been switched since the install, so the other caches are searched
    // too, the chosen one first.
    for (const TRevisionSource source :
         {FRevisionLookupSource, rsLastNightly, rsCoopPublicServer}) {
        const std::string path = GetZipCacheDir(source) + "\\" + packageName;
        if (!platform::FileExists(path)) {
            continue;
        }
        try {
            std::vector<ZipDirectoryEntry> entries = ZipFileEntries(path);
            log.push_back("The package of the installed revision is in the cache: " + path);
            return entries;
        } catch (const std::exception&) {
            // A package that cannot be read tells nothing of the game's files.
        }
    }
    return std::nullopt;
}

bool TUpdater::UnpackChangedEntries(const std::string& zipFilePath,
                                    const std::vector<ZipDirectoryEntry>& installedEntries,
                                    const std::vector<UnpackedEntry>& entries,
                                    const std::set<std::string>& keptByChoice, TRunLog& log) {
    const std::vector<std::size_t> changed =
        ChangedEntries(ZipFileEntries(zipFilePath), installedEntries);
    const std::string total = Count(entries.size());
    if (changed.size() == entries.size()) {
        log.push_back("All " + total +
                      " entries of the package differ from the installed package: unpacking the "
                      "whole package");
        return false;
    }
    std::unique_ptr<EntrySubsetFile> subset;
    // Nothing changed leaves subset null: no unzip is run then, but the folder is still looked at
    // below.
    if (!changed.empty()) {
        try {
            subset = std::make_unique<EntrySubsetFile>(zipFilePath, changed);
        } catch (const Exception& error) {
            log.push_back(
                "ERROR: The changed entries could not be put in an archive of their own (" +
                error.Message() + "): unpacking the whole package");
            return false;
        }
    }
    log.push_back("Unpacking " + Count(changed.size()) + " changed entries of the package's " +
                  total + "; the other " + Count(entries.size() - changed.size()) +
                  " are in place already");
    std::vector<UnpackedEntry> wrong;
    // Looks at all entries, not just the changed ones, so that an unchanged file deleted or
    // altered since the last install is noticed. It collects instead of throwing, because a wrong
    // file here calls for the whole package, not for a failed install.
    const auto look = [&] {
        wrong = EntriesNotInPlace(entries, FTrolvikDir, keptByChoice);
    };
    if (subset) {
        FFrontEnd.RunUnzip(subset->Path(), FTrolvikDir, FAskBeforeOverwrite, log, look);
    } else {
        look();
    }
    if (!wrong.empty()) {
        log.push_back(Count(wrong.size()) + " of " + total +
                      " files are missing or differ after unpacking the changed entries, first: " +
                      wrong.front().relativePath + ": unpacking the whole package");
        return false;
    }
    return true;
}
