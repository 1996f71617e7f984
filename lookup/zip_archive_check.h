#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Random access to the bytes of an archive: the check reads only its end and its directory, never
// the packed data, so its cost does not grow with the size of the package.
class ArchiveBytes {
public:
    ArchiveBytes() = default;
    ArchiveBytes(const ArchiveBytes&) = delete;
    ArchiveBytes& operator=(const ArchiveBytes&) = delete;
    ArchiveBytes(ArchiveBytes&&) = delete;
    ArchiveBytes& operator=(ArchiveBytes&&) = delete;
    virtual ~ArchiveBytes() = default;

    [[nodiscard]] virtual std::uint64_t Size() = 0;
    // Exactly length bytes from offset; the check asks only for bytes within Size().
    [[nodiscard]] virtual std::string Read(std::uint64_t offset, std::size_t length) = 0;
};

// The bytes of an archive held in memory, for tests. It refers to the text, which must outlive it.
class StringArchiveBytes : public ArchiveBytes {
public:
    explicit StringArchiveBytes(std::string_view bytes) : bytes_(bytes) {}
    StringArchiveBytes(std::string&&) = delete;

    [[nodiscard]] std::uint64_t Size() override { return bytes_.size(); }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        return std::string(bytes_.substr(static_cast<std::size_t>(offset), length));
    }

private:
    std::string_view bytes_;
};

// What makes the bytes something other than one whole zip archive, or the empty text when they
// are one: the end record of the central directory sits at the very end, the central directory
// ends right where that record (or its ZIP64 form) begins and holds as many entries as the record
// counts, and every entry's local header and packed data lie before the central directory.
// A download cut short, an error page or an empty body fails this; damage inside the packed data
// does not (the unzip tool finds that by the checksums).
[[nodiscard]] std::string ZipArchiveDefect(ArchiveBytes& archive);
