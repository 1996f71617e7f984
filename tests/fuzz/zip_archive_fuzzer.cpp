// Feeds arbitrary bytes to the zip archive check, the reading of the entries of a whole archive and
// the rules for their names. Besides the sanitizers' findings, the check must ask only for bytes
// within the archive.

#include "lookup/zip_archive_check.h"
#include "lookup/zip_entry_names.h"
#include "tests/fuzz/bounded_archive_bytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
