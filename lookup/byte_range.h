#pragma once

#include <cstdint>

// A run of bytes of a file: length bytes from offset on.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    [[nodiscard]] std::uint64_t End() const { return offset + length; }
    bool operator==(const ByteRange&) const = default;
};
