/*
 * Encodes a raw P-256 signature as the DER sequence of its two integers, and turns hexadecimal
 * text into bytes.
 */
#include "tests/support/signature_der.h"

#include <span>
#include <stdexcept>

namespace test_support {

namespace {

// DER integers are signed and as short as possible: leading zeros go, but one byte stays for zero,
// and a set top bit needs a zero in front. So 00 80 becomes 02 02 00 80.
std::string IntegerDer(std::span<const std::uint8_t> scalar) {
    while (scalar.size() > 1 && scalar.front() == 0) {
        scalar = scalar.subspan(1);
    }
    std::string contents(scalar.begin(), scalar.end());
    if ((scalar.front() & 0x80U) != 0) {
        contents.insert(contents.begin(), '\0');
    }
    return std::string{'\x02', static_cast<char>(contents.size())} + contents;
}

} // namespace

std::string EcdsaSignatureDer(const platform::P256Signature& signature) {
    const std::span<const std::uint8_t> rs(signature);
    const std::string integers = IntegerDer(rs.first(32)) + IntegerDer(rs.last(32));
    // One length byte is enough: each integer takes at most 2 + 33 bytes, so the contents stay
    // within 70, below the 128 where DER needs a longer form.
    return std::string{'\x30', static_cast<char>(integers.size())} + integers;
}

std::string FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("an odd number of hexadecimal digits");
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

} // namespace test_support
