#pragma once

#include <string>
#include <string_view>
#include <utility>

// The paths of the files the program reads and writes in a game folder and its package cache.
// Each is the folder's path followed by the name, as given: nothing is added or taken away between
// them, so a folder given with a trailing backslash gives a doubled one.
class GameFolder {
public:
    explicit GameFolder(std::string path) : path_(std::move(path)) {}

    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

    // The game's program, whose version resource says the installed revision.
    [[nodiscard]] std::string Executable() const { return path_ + "\\trolvik.exe"; }
    // The folder as the game's working directory, which it wants with a trailing backslash.
    [[nodiscard]] std::string WorkingDirectory() const { return path_ + "\\"; }
    // The game's change log, which a package brings.
    [[nodiscard]] std::string ChangeLog() const { return path_ + "\\changes.log"; }
    // The log of the last run of the updater over this folder.
    [[nodiscard]] std::string RunLog() const { return path_ + "\\TrolvikAutoUpdate.log"; }

    // The package cache, one folder per revision source below it.
    [[nodiscard]] std::string CacheRoot() const { return path_ + "\\AutoUpdateCache"; }
    [[nodiscard]] std::string CacheWarning() const { return CacheRoot() + "\\warning.txt"; }
    [[nodiscard]] std::string SourceCache(std::string_view cacheFolder) const {
        return CacheRoot() + "\\" + std::string(cacheFolder);
    }
    // The record kept while an unpacking over the game has not finished.
    [[nodiscard]] std::string UnfinishedInstallRecord() const {
        return CacheRoot() + "\\unfinished_install.txt";
    }
    // The history of the installs into the folder.
    [[nodiscard]] std::string InstallHistory() const {
        return CacheRoot() + "\\install_history.txt";
    }

private:
    std::string path_;
};

// The files beside a package (at target) in a source's cache folder. Every part ends in ".zip",
// so that the cache cleaner sweeps it unless it belongs to the package being fetched.

// Where a part of the package waits for the next run, and its record.
[[nodiscard]] inline std::string KeptPartPath(const std::string& target) {
    return target + ".part.zip";
}
[[nodiscard]] inline std::string KeptPartRecordPath(const std::string& target) {
    return target + ".part.txt";
}
// The wildcard pattern of the records of kept parts in a cache directory.
inline constexpr std::string_view kKeptPartRecordPattern = "*.zip.part.txt";
// What the name of a new part of a download begins and ends with, a unique text between.
[[nodiscard]] inline std::string FreshPartPrefix(const std::string& target) {
    return target + ".part-";
}
inline constexpr std::string_view kFreshPartSuffix = ".zip";
// Where the package is copied to from the other source's cache folder before it takes its name.
[[nodiscard]] inline std::string CopyPartPath(const std::string& target) {
    return target + ".part-copy.zip";
}
