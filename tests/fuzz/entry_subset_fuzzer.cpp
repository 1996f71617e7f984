// Feeds arbitrary bytes, after a first byte that chooses among the first eight entries, to the
// copying of a package's entries into an archive of their own. Besides the sanitizers' findings,
// it must ask only for bytes within the package, and an archive it makes from a whole archive
// must be one whole archive of the entries chosen.

#include "lookup/zip_archive_check.h"
#include "tests/fuzz/bounded_archive_bytes.h"
#include "updater/entry_subset_zip.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<std::size_t> chosen;
    for (std::size_t place = 0; place < 8; ++place) {
        if ((data[0] & (1U << place)) != 0) {
            chosen.push_back(place);
        }
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer hands raw bytes.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    BoundedArchiveBytes package(bytes);
    std::string subset;
    try {
        WriteEntrySubset(package, chosen, [&subset](std::string_view piece) { subset += piece; });
    } catch (const EntrySubsetError&) {
        return 0;
    }
    if (ZipArchiveDefect(package).empty()) {
        StringArchiveBytes written(subset);
        if (!ZipArchiveDefect(written).empty() ||
            ZipDirectoryEntries(written).size() != chosen.size()) {
            std::abort();
        }
    }
    return 0;
}
