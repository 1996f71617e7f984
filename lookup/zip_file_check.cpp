/*
 * Runs the zip archive checks on a file on disk: each check opens the file anew, reads it through
 * an adapter, and closes it on return or exception.
 */
#include "lookup/zip_file_check.h"

#include "lookup/network_error.h"
#include "platform/input_file.h"

namespace {

class FileArchiveBytes : public ArchiveBytes {
public:
    explicit FileArchiveBytes(const std::string& path) : file_(platform::OpenInputFile(path)) {}

    [[nodiscard]] std::uint64_t Size() override { return file_->Size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        return file_->Read(offset, length);
    }

private:
    // Held open for the adapter's whole life, so nobody can write the file between two reads of
    // one check.
    std::unique_ptr<platform::InputFile> file_;
};

} // namespace

std::string ZipFileDefect(const std::string& path) {
    FileArchiveBytes archive(path);
    return ZipArchiveDefect(archive);
}

std::vector<ZipDirectoryEntry> ZipFileEntries(const std::string& path) {
    FileArchiveBytes archive(path);
    return ZipDirectoryEntries(archive);
}

void RequireDownloadedZipArchive(const std::string& path) {
    // ZipFileDefect has closed the file by now, so a handler of the error can delete it.
    if (const std::string defect = ZipFileDefect(path); !defect.empty()) {
        throw DamagedPackageError("The answer is not a whole zip archive: " + defect);
    }
}
