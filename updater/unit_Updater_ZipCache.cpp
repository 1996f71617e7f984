#include "updater/unit_Updater.h"

#include "lookup/network_error.h"
#include "lookup/package_signature.h"
#include "lookup/part_file.h"
#include "lookup/unit_RevisionLookup.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "platform/text_rules.h"
#include "updater/damaged_package.h"
#include "updater/failed_check.h"
#include "updater/revision_source.h"
#include "updater/unit_QuitException.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <vector>

namespace {

const std::string kWarningNote =
    "WARNING: You should not store any files manually in this directory or "
    "any subdirectory as they might get deleted by the cache cleaner of "
    "TrolvikAutoUpdater!";

void MakeDirectoryIfMissing(const std::string& path) {
    if (!platform::DirectoryExists(path)) {
        platform::MakeDirectory(path);
    }
}

TRevisionSource OtherSource(TRevisionSource source) {
    return source == rsLastNightly ? rsCoopPublicServer : rsLastNightly;
}

// The log line quotes the subject; the message window puts the error's text on a line of its own.
void ReportFailure(UpdateFrontEnd& frontEnd, TRunLog& log, const std::string& what,
                   const std::string& subject, const std::string& errorMessage) {
    log.push_back(what + "\"" + subject + "\" Internal error message: " + errorMessage);
    frontEnd.ShowMessage(what + subject + ". \n\r\r\nInternal error message: " + errorMessage);
}

// Copies under a temporary name first, like a download, so that a copy cut short never carries the
// package's name; the signature kept beside the package comes along. False when it did not succeed.
bool CopyPackage(const std::string& source, const std::string& target) {
    const std::string part = CopyPartPath(target);
    try {
        const bool signatureCopied =
            !platform::FileExists(SignaturePath(source)) ||
            platform::CopyFileReplacing(SignaturePath(source), SignaturePath(target));
        if (signatureCopied && platform::CopyFileReplacing(source, part)) {
            platform::MoveFileReplacing(part, target);
            return true;
        }
    } catch (const SystemError&) {
        // As a failed copy: the package is downloaded instead.
    }
    platform::DeleteFileQuietly(part);
    return false;
}

// The download runs away from the window thread; what it has to tell the run log is added here,
// on the run's own thread, once it has ended, however it ended.
void DownloadBehindNotice(UpdateFrontEnd& frontEnd, TRunLog& log, const std::string& url,
                          const std::string& zipPath, const PackageKey& key,
                          const std::vector<std::string>& cachedPackages) {
    std::vector<std::string> notes;
    try {
        frontEnd.RunDownloadBehindNotice(
            "Please wait while downloading Trolvik nightly...", [&](TransferProgress& progress) {
                DownloadFile(url, zipPath, &progress, &notes, key, cachedPackages);
            });
    } catch (...) {
        log.insert(log.end(), notes.begin(), notes.end());
        throw;
    }
    log.insert(log.end(), notes.begin(), notes.end());
}

// Whether name is that of a package of some revision, as GetZipFileName makes it.
bool IsPackageName(std::string_view name) {
    constexpr std::string_view kLead = "TRVK-win32-nightly-r";
    constexpr std::string_view kEnding = ".zip";
    if (!name.starts_with(kLead) || !name.ends_with(kEnding) ||
        name.size() == kLead.size() + kEnding.size()) {
        return false;
    }
    const std::string_view number =
        name.substr(kLead.size(), name.size() - kLead.size() - kEnding.size());
    return std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<std::string> TUpdater::CachedPackagesBesides(TRunLog& log,
                                                         std::int32_t revision) const {
    std::vector<std::string> packages;
    for (const TRevisionSource source :
         {FRevisionLookupSource, OtherSource(FRevisionLookupSource)}) {
        const std::string directory = GetZipCacheDir(source);
        for (const std::string& name : platform::FilesEndingIn(directory, ".zip")) {
            const std::string path = std::string(directory).append("\\").append(name);
            if (IsPackageName(name) && name != GetZipFileName(revision) &&
                IsSoundPackage(log, path, FPackageKey)) {
                packages.push_back(path);
            }
        }
    }
    return packages;
}

std::string TUpdater::GetZipCacheDir(TRevisionSource source) const {
    return TrolvikFolder().SourceCache(RevisionSourceOf(source).cacheFolder);
}

std::string TUpdater::GetZipFileName(std::int32_t revision) {
    return "TRVK-win32-nightly-r" + text::FromInteger(revision) + ".zip";
}

std::string TUpdater::GetZipFilePath(std::int32_t revision) const {
    return GetZipCacheDir(FRevisionLookupSource) + "\\" + GetZipFileName(revision);
}

void TUpdater::PrepareZipCache() const {
    const GameFolder folder = TrolvikFolder();
    MakeDirectoryIfMissing(folder.CacheRoot());
    const std::string warningPath = folder.CacheWarning();
    if (!platform::FileExists(warningPath)) {
        platform::SaveLinesToFile({kWarningNote}, warningPath);
    }
    for (const RevisionSourceRow& source : kRevisionSources) {
        MakeDirectoryIfMissing(GetZipCacheDir(source.source));
    }
}

void TUpdater::ClearZipCache(TRevisionSource source, const std::string& fetchedPackage) const {
    const std::string directory = GetZipCacheDir(source);
    const std::string fetched = directory + "\\" + fetchedPackage;
    const std::array<std::string, 4> spared = {fetched, SignaturePath(fetched),
                                               KeptPartPath(fetched), KeptPartRecordPath(fetched)};
    // The patterns of kept files are "*" and an ending.
    for (const std::string_view ending : {std::string_view(".zip"), kKeptSignaturePattern.substr(1),
                                          kKeptPartRecordPattern.substr(1), kFailedCheckEnding}) {
        for (const std::string& name : platform::FilesEndingIn(directory, ending)) {
            const std::string path = std::string(directory).append("\\").append(name);
            if (fetchedPackage.empty() || std::ranges::find(spared, path) == spared.end()) {
                platform::DeleteFileQuietly(path);
            }
        }
    }
}

void TUpdater::MakeSureZipFileExist(TRunLog& log, std::int32_t revision) const {
    log.emplace_back("procedure MakeSureZipFileExist");
    PrepareZipCache();
    const std::string zipPath = GetZipFilePath(revision);
    if (IsSoundPackage(log, zipPath, FPackageKey)) {
        log.emplace_back("Zip file found localy");
        return;
    }
    // A record of an earlier failure belongs to the package that was there.
    ForgetFailedCheck(zipPath);
    // The older packages are cleared only once the new one is complete: until then they are what
    // a download rebuilds it from, and what a failed one leaves for the next run.
    const auto clearOlderPackages = [&] {
        if (FAutoClearZipCache) {
            ClearZipCache(FRevisionLookupSource, GetZipFileName(revision));
        }
    };
    const std::string other =
        GetZipCacheDir(OtherSource(FRevisionLookupSource)) + "\\" + GetZipFileName(revision);
    // A failed copy is not an error: the download below fetches the package instead.
    if (IsSoundPackage(log, other, FPackageKey) && CopyPackage(other, zipPath)) {
        log.emplace_back("Zip file found localy");
        clearOlderPackages();
        return;
    }
    const std::string url = FServers.nightly + "/win32/" + GetZipFileName(revision);
    log.push_back("Download URL: " + url);
    log.push_back("Local file name: " + zipPath);
    const std::vector<std::string> cachedPackages = CachedPackagesBesides(log, revision);
    try {
        DownloadBehindNotice(FFrontEnd, log, url, zipPath, FPackageKey, cachedPackages);
    } catch (const TransferCancelled&) {
        // The user's own choice: no error to report, the run ends as when they choose to quit.
        throw EQuitException("User cancelled the download");
    } catch (const EIdException& error) {
        ReportFailure(FFrontEnd, log, "ERROR: Failed to download file: ", url, error.Message());
        throw;
    } catch (const EQuitException&) {
        // The user cancelled the proxy's sign-in: no error to report either.
        throw;
    } catch (const std::exception& error) {
        ReportFailure(FFrontEnd, log, "ERROR: Failed to save dowloaded file as: ", zipPath,
                      error.what());
        throw;
    }
    clearOlderPackages();
}
