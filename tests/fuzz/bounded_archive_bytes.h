#pragma once

#include "lookup/zip_archive_check.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// The fuzzers' archive: it holds the code under test to its side of the contract, every read
// within Size(), by aborting at the first read beyond it.
class BoundedArchiveBytes : public ArchiveBytes {
public:
    explicit BoundedArchiveBytes(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] std::uint64_t Size() override { return bytes_.size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        if (offset > bytes_.size() || length > bytes_.size() - offset) {
            std::abort();
        }
        return std::string(bytes_.substr(static_cast<std::size_t>(offset), length));
    }

private:
    std::string_view bytes_;
};
