#include "updater/entry_subset_file.h"

#include "lookup/zip_archive_check.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "updater/entry_subset_zip.h"

#include <memory>
#include <string_view>

namespace {

class InputFileBytes : public ArchiveBytes {
public:
    explicit InputFileBytes(platform::InputFile& file) : file_(file) {}

    [[nodiscard]] std::uint64_t Size() override { return file_.Size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        return file_.Read(offset, length);
    }

private:
    platform::InputFile& file_;
};

} // namespace

EntrySubsetFile::EntrySubsetFile(const std::string& packagePath,
                                 const std::vector<std::size_t>& chosen)
    : path_(packagePath.substr(0, packagePath.size() - 4) + ".changed.zip") {
    // Written under a name of its own first, so that an archive cut short never carries the name.
    std::unique_ptr<platform::OutputFile> output =
        platform::CreateUniqueFile(path_ + ".", ".tmp.zip");
    const std::string part = output->Path();
    try {
        const std::unique_ptr<platform::InputFile> input = platform::OpenInputFile(packagePath);
        InputFileBytes package(*input);
        WriteEntrySubset(package, chosen,
                         [&output](std::string_view piece) { output->Write(piece); });
        output->Close();
        platform::MoveFileReplacing(part, path_);
    } catch (...) {
        output.reset();
        platform::DeleteFileQuietly(part);
        throw;
    }
}

EntrySubsetFile::~EntrySubsetFile() {
    platform::DeleteFileQuietly(path_);
}
