#pragma once

#include <cstdint>
#include <string_view>

// The CRC-32 of zip archives (the ISO 3309 polynomial, reflected). Given the CRC of the bytes that
// came before, the CRC of those and these together, so that a file can be checked piece by piece.
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes, std::uint32_t before = 0);
