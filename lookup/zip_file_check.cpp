#include "lookup/zip_file_check.h"

#include "lookup/file_archive_bytes.h"
#include "lookup/zip_entry_names.h"
#include "platform/code_pages.h"

namespace {

std::string WrittenName(const ZipDirectoryEntry& entry) {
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

} // namespace

std::string ZipFileDefect(const std::string& path) {
    FileArchiveBytes archive(path);
    return ZipArchiveDefect(archive);
}

std::vector<ZipDirectoryEntry> ZipFileEntries(const std::string& path) {
    FileArchiveBytes archive(path);
    std::vector<ZipDirectoryEntry> entries = ZipDirectoryEntries(archive);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (ZipDirectoryEntry& entry : entries) {
        entry.name = WrittenName(entry);
        names.push_back(entry.name);
    }
    if (std::string defect = UnsafeEntriesDefect(names, platform::FileNameCaseKey);
        !defect.empty()) {
        throw UnsafeZipEntry(defect);
    }
    return entries;
}
