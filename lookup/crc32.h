#pragma once

#include <cstdint>
#include <string_view>

// The CRC-32 of zip archives (the ISO 3309 polynomial, reflected).
[[nodiscard]] std::uint32_t Crc32(std::string_view bytes);
