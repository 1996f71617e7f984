// Feeds the end of arbitrary bytes to the reading of a package's directory from its end: its first
// two bytes say how many of the others are missing at the front. Besides the sanitizers' findings:
// what the end gives is what the whole bytes give, and bytes asked for lie before the end.

#include "lookup/package_end.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the fuzzer hands raw bytes.
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 2) {
        return 0;
    }
    const std::size_t missing =
        (static_cast<unsigned char>(bytes[0]) << 8U | static_cast<unsigned char>(bytes[1])) %
        (bytes.size() - 1);
    bytes.remove_prefix(2);
    std::optional<ZipDirectory> whole;
    try {
        StringArchiveBytes archive(bytes);
        whole = ZipDirectoryWithoutData(archive);
    } catch (const NotWholeZipArchive&) {
    }
    try {
        const PackageEndReading reading =
            ReadPackageEnd(bytes.size(), missing, bytes.substr(missing));
        if (reading.package ? !whole || reading.package->entries != whole->entries ||
                                  reading.package->directoryOffset != whole->offset
                            : reading.neededFrom >= missing) {
            std::abort();
        }
    } catch (const NotWholeZipArchive&) {
        if (whole) {
            std::abort();
        }
    }
    return 0;
}
