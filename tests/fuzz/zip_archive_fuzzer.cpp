// Feeds arbitrary bytes to the zip archive check, the reading of the entries of a whole archive and
// the rules for their names. Besides the sanitizers' findings, the check must ask only for bytes
// within the archive.

#include "lookup/zip_archive_check.h"
#include "lookup/zip_entry_names.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Holds the check to its side of the contract: every read lies within Size().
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer hands raw bytes.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BoundedArchiveBytes archive(bytes);
    if (ZipArchiveDefect(archive).empty()) {
        // A whole archive gives its entries, whatever they hold, and their names are judged.
        std::vector<std::string> names;
        for (ZipDirectoryEntry& entry : ZipDirectoryEntries(archive)) {
            names.push_back(std::move(entry.name));
        }
        static_cast<void>(
            UnsafeEntriesDefect(names, [](std::string_view name) { return std::string(name); }));
    }
    return 0;
}
