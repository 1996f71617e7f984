#pragma once

#include "lookup/package_layout.h"

#include <cstdint>
#include <string>
#include <vector>

// Zip archives whose layout a test sets byte for byte: each entry's packed bytes stored as given,
// its local extra field, a data descriptor after its data, bytes that belong to no entry, so
// that tests of plans that reuse entries meet the layouts that packers write. Small archives only
// (no ZIP64).
namespace test_support {

enum class Descriptor : std::uint8_t { None, WithSignature, WithoutSignature };

struct LaidOutEntry {
    std::string name;
    std::string packed;      // stored: its CRC-32 and both sizes are its own
    std::uint16_t flags = 0; // a descriptor adds its flag
    std::string localExtra{};
    std::uint16_t dosTime = 0;
    Descriptor descriptor = Descriptor::None;
    std::string bytesAfter{}; // after its data (and descriptor), before the next entry
};

struct LaidOutZip {
    std::string bytes;
    std::vector<PackageEntry> entries; // as its central directory lists them
    std::uint64_t directoryOffset = 0;
};

[[nodiscard]] LaidOutZip MakeLaidOutZip(const std::vector<LaidOutEntry>& entries);

} // namespace test_support
