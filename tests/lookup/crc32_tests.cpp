/*
 * Compares Crc32 with known checksums of texts from the empty one, which gives 0, to a whole
 * sentence.
 */
#include "lookup/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <ostream>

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

} // namespace
