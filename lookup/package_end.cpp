/*
 * Reads a zip package's central directory while only its last bytes are at hand. The bytes are
 * wrapped in an archive that reports the full package size, so the directory reader can work with
 * offsets of the whole package. A read that begins too early leaves the reader as an exception,
 * and its offset becomes the answer to where the next request must begin.
 */
#include "lookup/package_end.h"

#include <utility>

namespace {

// The bytes of a package that has only its end at hand; a read before it stops the reading.
class PackageEndBytes : public ArchiveBytes {
public:
    struct BytesBeforeEnd {
        std::uint64_t offset = 0;
    };

    PackageEndBytes(std::uint64_t size, std::uint64_t endOffset, std::string_view bytes)
        : size_(size), endOffset_(endOffset), bytes_(bytes) {}

    [[nodiscard]] std::uint64_t Size() override { return size_; }
    [[nodiscard]] std::string Read(std::uint64_t offset, std::size_t length) override {
        if (offset < endOffset_) {
            throw BytesBeforeEnd{offset};
        }
        // Offsets count from the package's start: with the end beginning at 900, a read at 950
        // starts at byte 50 of the view.
        return std::string(bytes_.substr(static_cast<std::size_t>(offset - endOffset_), length));
    }

private:
    std::uint64_t size_;
    std::uint64_t endOffset_;
    std::string_view bytes_;
};

} // namespace

PackageEndReading ReadPackageEnd(std::uint64_t packageSize, std::uint64_t endOffset,
                                 std::string_view endBytes) {
    // The first test keeps the subtraction from wrapping. A package of 1000 bytes whose end begins
    // at 900 needs exactly 100 bytes here.
    if (endOffset > packageSize || packageSize - endOffset != endBytes.size()) {
        throw NotWholeZipArchive("its end does not reach to its last byte");
    }
    PackageEndBytes bytes(packageSize, endOffset, endBytes);
    try {
        ZipDirectory directory = ZipDirectoryWithoutData(bytes);
        return {.package = NewPackage{.size = packageSize,
                                      .directoryOffset = directory.offset,
                                      .entries = std::move(directory.entries),
                                      .tailOffset = endOffset},
                .neededFrom = endOffset};
    } catch (const PackageEndBytes::BytesBeforeEnd& before) {
        return {.package = std::nullopt, .neededFrom = before.offset};
    }
}
