#pragma once

#include "lookup/zip_archive_check.h"
#include "platform/input_file.h"

#include <memory>
#include <string>

// The bytes of an archive on disk, the file open for as long as the object lives.
class FileArchiveBytes : public ArchiveBytes {
public:
    explicit FileArchiveBytes(const std::string& path) : file_(platform::OpenInputFile(path)) {}

    [[nodiscard]] std::uint64_t Size() override { return file_->Size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        return file_->Read(offset, length);
    }

private:
    std::unique_ptr<platform::InputFile> file_;
};
