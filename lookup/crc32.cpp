/*
 * Computes the CRC-32 eight bytes at a time from tables built once, on the first call. Bytes left
 * over at the end go through table 0 singly, so the result does not depend on how the input is cut
 * into calls.
 */
#include "lookup/crc32.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::size_t kSlices = 8;
using CrcTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table 0 is the classic byte-at-a-time table; table k gives the effect of a byte followed by k
// zero bytes, so that eight bytes are taken in one step (the checks after unpacking read
// gigabytes).
CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
        }
        tables[0].at(n) = c;
    }
    for (std::size_t slice = 1; slice < kSlices; ++slice) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t previous = tables.at(slice - 1).at(n);
            // Sends the previous table's value through one more zero byte, which is what makes
            // table k stand for k zero bytes.
            tables.at(slice).at(n) = (previous >> 8U) ^ tables[0].at(previous & 0xFFU);
        }
    }
    return tables;
}

std::uint32_t Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t before) {
    static const CrcTables tables = MakeCrcTables();
    // Undoes the final inversion of the call before, so its result can be passed back in; 0 starts
    // afresh.
    std::uint32_t crc = before ^ 0xFFFFFFFFU;
    std::size_t at = 0;
    for (; bytes.size() - at >= kSlices; at += kSlices) {
        const std::uint32_t low = crc ^ (Byte(bytes, at) | Byte(bytes, at + 1) << 8U |
                                         Byte(bytes, at + 2) << 16U | Byte(bytes, at + 3) << 24U);
        // The first byte has seven more after it in this step and so uses table 7; the eighth has
        // none and uses table 0.
        crc = tables[7][low & 0xFFU] ^ tables[6][(low >> 8U) & 0xFFU] ^
              tables[5][(low >> 16U) & 0xFFU] ^ tables[4][low >> 24U] ^
              tables[3][Byte(bytes, at + 4)] ^ tables[2][Byte(bytes, at + 5)] ^
              tables[1][Byte(bytes, at + 6)] ^ tables[0][Byte(bytes, at + 7)];
    }
    for (; at < bytes.size(); ++at) {
        crc = tables[0][(crc ^ Byte(bytes, at)) & 0xFFU] ^ (crc >> 8U);
    }
    return crc ^ 0xFFFFFFFFU;
}
