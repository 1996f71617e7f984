#include "updater/changed_entries.h"

#include <map>
#include <string>

namespace {

// The name as the game folder's file system tells names apart: letters in either case are the
// same.
std::string FolderName(const ZipDirectoryEntry& entry) {
    std::string name = entry.name;
    for (char& letter : name) {
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
    }
    return name;
}

// The entries of a package by the name the folder knows them by; a name that several entries
// share maps to nothing.
std::map<std::string, const ZipDirectoryEntry*>
ByFolderName(const std::vector<ZipDirectoryEntry>& entries) {
    std::map<std::string, const ZipDirectoryEntry*> byName;
    for (const ZipDirectoryEntry& entry : entries) {
        const auto [place, added] = byName.try_emplace(FolderName(entry), &entry);
        if (!added) {
            place->second = nullptr;
        }
    }
    return byName;
}

bool SameFile(const ZipDirectoryEntry& newer, const ZipDirectoryEntry& installed) {
    return newer.name == installed.name && newer.encoding == installed.encoding &&
           newer.crc32 == installed.crc32 && newer.size == installed.size;
}

} // namespace

std::vector<std::size_t> ChangedEntries(const std::vector<ZipDirectoryEntry>& newer,
                                        const std::vector<ZipDirectoryEntry>& installed) {
    const auto newerByName = ByFolderName(newer);
    const auto installedByName = ByFolderName(installed);
    std::vector<std::size_t> changed;
    for (std::size_t index = 0; index < newer.size(); ++index) {
        const ZipDirectoryEntry& entry = newer[index];
        const std::string name = FolderName(entry);
        const auto old = installedByName.find(name);
        const bool inPlace = !entry.IsDirectory() && newerByName.at(name) != nullptr &&
                             old != installedByName.end() && old->second != nullptr &&
                             SameFile(entry, *old->second);
        if (!inPlace) {
            changed.push_back(index);
        }
    }
    return changed;
}
