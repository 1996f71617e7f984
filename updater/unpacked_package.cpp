#include "updater/unpacked_package.h"

#include "lookup/zip_file_check.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/text_rules.h"

#include <algorithm>
#include <optional>

namespace {

std::string FileSystemName(const ZipDirectoryEntry& entry) {
    switch (entry.encoding) {
    case ZipNameEncoding::OemCodePage:
        return platform::LegacyToUtf8(entry.name, platform::LegacyCodePage::Oem);
    case ZipNameEncoding::AnsiCodePage:
        return platform::LegacyToUtf8(entry.name, platform::LegacyCodePage::Ansi);
    case ZipNameEncoding::Utf8:
        break;
    }
    return entry.name;
}

bool IsInPlace(const UnpackedEntry& entry, const std::string& path, bool sizesCount) {
    if (entry.isDirectory) {
        return platform::DirectoryExists(path);
    }
    const std::optional<std::uint64_t> size = platform::FileSize(path);
    return size.has_value() && (!sizesCount || *size == entry.size);
}

bool IsExecutable(const std::string& path) {
    const std::string_view name(path);
    return name.size() > 4 && (text::EqualIgnoringCase(name.substr(name.size() - 4), ".exe") ||
                               text::EqualIgnoringCase(name.substr(name.size() - 4), ".dll"));
}

} // namespace

std::vector<UnpackedEntry> PackageEntries(const std::string& zipPath) {
    std::vector<UnpackedEntry> entries;
    for (const ZipDirectoryEntry& entry : ZipFileEntries(zipPath)) {
        std::string path = FileSystemName(entry);
        std::ranges::replace(path, '/', '\\');
        if (path.ends_with('\\')) {
            path.pop_back();
        }
        entries.push_back({std::move(path), entry.size, entry.IsDirectory()});
    }
    return entries;
}

std::vector<UnpackedEntry>
EntriesNotInPlace(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                  bool sizesCount, const std::function<void(const UnpackedEntry&)>& looked) {
    std::vector<UnpackedEntry> wrong;
    for (const UnpackedEntry& entry : entries) {
        if (!IsInPlace(entry, targetDir + "\\" + entry.relativePath, sizesCount)) {
            wrong.push_back(entry);
        }
        if (looked) {
            looked(entry);
        }
    }
    return wrong;
}

void RequireUnpackedWhole(const std::vector<UnpackedEntry>& entries, const std::string& targetDir,
                          bool sizesCount) {
    const std::vector<UnpackedEntry> wrong = EntriesNotInPlace(entries, targetDir, sizesCount);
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
