/*
 * Compares a package's list of entries with what lies in a target directory. PackageEntries turns
 * the zip's own directory into relative paths with backslashes, and the other functions take that
 * list and join each path to targetDir. RequireUnpackedWhole builds its verdict on
 * EntriesNotInPlace, which judges each entry by its kind and by whether the user may have kept
 * their own file.
 */
#include "updater/unpacked_package.h"

#include "lookup/crc32.h"
#include "lookup/zip_file_check.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/system_error.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Read in pieces of this size, so that a file of gigabytes costs no more memory than a small one.
constexpr std::size_t kPieceSize = 1 << 20;

// The size is compared first, so a missing file or one of another length is turned down without
// being read.
bool HoldsTheEntry(const UnpackedEntry& entry, const std::string& path) {
    const std::optional<std::uint64_t> size = platform::FileSize(path);
    if (!size.has_value() || *size != entry.size) {
        return false;
    }
    const std::unique_ptr<platform::InputFile> file = platform::OpenInputFile(path);
    std::uint32_t crc = 0;
    // The CRC of each piece is the start value for the next. An entry of 2.5 MiB is read as 1 MiB,
    // 1 MiB and 0.5 MiB; an empty one skips the loop and keeps 0, the CRC-32 of no data.
    for (std::uint64_t at = 0; at < entry.size;) {
        const auto piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, entry.size - at));
        crc = Crc32(file->Read(at, piece), crc);
        at += piece;
    }
    return crc == entry.crc32;
}

bool IsInPlace(const UnpackedEntry& entry, const std::string& path, bool contentCounts) {
    if (entry.isDirectory) {
        return platform::DirectoryExists(path);
    }
    // A file the user may have kept passes with any size and content.
    if (!contentCounts) {
        return platform::FileExists(path);
    }
    try {
        return HoldsTheEntry(entry, path);
    } catch (const SystemError&) {
        // Changed or locked while it was read: not the file the package holds.
        return false;
    }
}

bool IsExecutable(const std::string& path) {
    const std::string_view name(path);
    // The length is tested first because size() - 4 is unsigned and would wrap for a shorter path.
    return name.size() > 4 && (text::EqualIgnoringCase(name.substr(name.size() - 4), ".exe") ||
                               text::EqualIgnoringCase(name.substr(name.size() - 4), ".dll"));
}

} // namespace

std::vector<UnpackedEntry> PackageEntries(const std::string& zipPath) {
    std::vector<UnpackedEntry> entries;
    for (const ZipDirectoryEntry& entry : ZipFileEntries(zipPath)) {
        std::string path = entry.name;
        std::ranges::replace(path, '/', '\\');
        // A directory entry such as "data/maps/" becomes "data\maps". Its kind is still known,
        // since IsDirectory asks the untouched entry and not this copy of its name.
        if (path.ends_with('\\')) {
            path.pop_back();
        }
        entries.push_back({std::move(path), entry.size, entry.crc32, entry.IsDirectory()});
    }
    return entries;
}

std::set<std::string> FilesPresent(const std::vector<UnpackedEntry>& entries,
                                   const std::string& targetDir) {
    std::set<std::string> present;
    for (const UnpackedEntry& entry : entries) {
        if (!entry.isDirectory && platform::FileExists(targetDir + "\\" + entry.relativePath)) {
            present.insert(entry.relativePath);
        }
    }
    return present;
}

std::vector<UnpackedEntry>
EntriesNotInPlace(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                  const std::set<std::string>& keptByChoice,
                  const std::function<void(const UnpackedEntry&)>& looked) {
    std::vector<UnpackedEntry> wrong;
    for (const UnpackedEntry& entry : entries) {
        // The lookup compares exact strings, so the paths in keptByChoice have to be spelled as in
        // relativePath, with the same case and backslashes; FilesPresent returns them in that
        // form.
        if (!IsInPlace(entry, targetDir + "\\" + entry.relativePath,
                       !keptByChoice.contains(entry.relativePath))) {
            wrong.push_back(entry);
        }
        if (looked) {
            looked(entry);
        }
    }
    return wrong;
}

void RequireUnpackedWhole(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                          const std::set<std::string>& keptByChoice) {
    const std::vector<UnpackedEntry> wrong = EntriesNotInPlace(entries, targetDir, keptByChoice);
    // Directory entries count in both numbers, and front() is the earliest failing entry in
    // package order.
    if (!wrong.empty()) {
        throw EUnpackingIncomplete(
            "Unzip reported success, but " +
            text::FromInteger(static_cast<std::int64_t>(wrong.size())) + " of " +
            text::FromInteger(static_cast<std::int64_t>(entries.size())) +
            " files are missing or differ, first: " + wrong.front().relativePath);
    }
}

std::vector<std::string> ExecutablesPresent(const std::vector<UnpackedEntry>& entries,
                                            const std::string& targetDir) {
    std::vector<std::string> paths;
    for (const UnpackedEntry& entry : entries) {
        const std::string path = targetDir + "\\" + entry.relativePath;
        if (!entry.isDirectory && IsExecutable(path) && platform::FileExists(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}
