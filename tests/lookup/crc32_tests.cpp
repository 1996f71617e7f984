#include "lookup/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct CrcCase {
    const char* bytes;
    std::uint32_t crc;
};

// A case prints as its checksum in capital hex digits, so "a" shows as E8B7BE43.
void PrintTo(const CrcCase& crc_case, std::ostream* out) {
    *out << std::hex << std::uppercase << crc_case.crc;
}

class Crc32Of : public testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Of, IsTheZipChecksum) {
    EXPECT_EQ(Crc32(GetParam().bytes), GetParam().crc);
}

INSTANTIATE_TEST_SUITE_P(
    KnownValues, Crc32Of,
    testing::Values(CrcCase{"", 0}, CrcCase{"a", 0xE8B7BE43}, CrcCase{"123456789", 0xCBF43926},
                    CrcCase{"The quick brown fox jumps over the lazy dog", 0x414FA339}));

// A file is checked piece by piece, pieces of any length, each continuing the CRC of those before;
// the pieces here end before, at and after the eight bytes that are taken in one step.
TEST(Crc32PiecesTest, GiveTheCrcOfTheWhole) {
    std::string bytes;
    for (int index = 0; index < 1000; ++index) {
        bytes += static_cast<char>(index * 37 % 256);
    }
    const std::uint32_t whole = Crc32(bytes);
    for (const std::size_t split : {0U, 1U, 7U, 8U, 9U, 500U, 999U, 1000U}) {
        EXPECT_EQ(Crc32(std::string_view(bytes).substr(split),
                        Crc32(std::string_view(bytes).substr(0, split))),
                  whole)
            << "split at " << split;
    }
    EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926U);
}

} // namespace
