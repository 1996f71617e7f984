#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The archive of some of a package's entries (updater/entry_subset_zip.h) as a file beside the
// package, for the unzip tool; it is deleted when its owner goes, however the unpacking ended.
class EntrySubsetFile {
public:
    // Writes the archive of the entries at the places chosen in the package at packagePath (whose
    // name ends in ".zip") under the package's name with ".changed.zip" for ".zip", replacing one
    // that an earlier run left. SystemError when it cannot be written, EntrySubsetError when the
    // entries cannot be copied; nothing is left then.
    EntrySubsetFile(const std::string& packagePath, const std::vector<std::size_t>& chosen);
    EntrySubsetFile(const EntrySubsetFile&) = delete;
    EntrySubsetFile& operator=(const EntrySubsetFile&) = delete;
    EntrySubsetFile(EntrySubsetFile&&) = delete;
    EntrySubsetFile& operator=(EntrySubsetFile&&) = delete;
    ~EntrySubsetFile();

    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};
