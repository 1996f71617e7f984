#pragma once

#include "lookup/delta_plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How much of a package's end the first request of a rebuilt download asks for: the end record
// with the longest comment, the ZIP64 records and, for packages of a few thousand entries, the
// whole central directory.
inline constexpr std::uint64_t kPackageEndRequestSize = std::uint64_t{256} * 1024;

// What the bytes at the end of a package tell of it.
struct PackageEndReading {
    // The package, its central directory read; nothing while the bytes at hand do not reach back
    // to the directory's first byte.
    std::optional<NewPackage> package;
    // Where the bytes still needed begin (they end where the bytes at hand begin).
    std::uint64_t neededFrom = 0;
};

// Reads the central directory of the package of packageSize bytes from its last bytes, endBytes,
// which begin at endOffset, by the rules of ZipDirectoryWithoutData (NotWholeZipArchive when the
// end records or the directory break them).
[[nodiscard]] PackageEndReading ReadPackageEnd(std::uint64_t packageSize, std::uint64_t endOffset,
                                               std::string_view endBytes);
